// Reads a PDF's text as Firefox (pdf.js) and Chrome or Edge (PDFium) do.
//
//   node read_pdf.mjs pdfjs FILE         the text of every page, as Firefox copies it
//   node read_pdf.mjs pdfium FILE        the text of every page, as Chrome copies it
//   node read_pdf.mjs pdfium-find FILE   for each line of standard input, the number of times
//                                        Chrome's find finds it in the file
//
// Pages are separated by a form feed; the text is written as UTF-8.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);

async function pdfjsText(file) {
  const pdfjs = await import("pdfjs-dist/legacy/build/pdf.mjs");
  const document = await pdfjs.getDocument({
    data: new Uint8Array(readFileSync(file)),
    useSystemFonts: false,
    disableFontFace: true,
    verbosity: 0,
  }).promise;
  const pages = [];
  for (let n = 1; n <= document.numPages; ++n) {
    const page = await document.getPage(n);
    const { items } = await page.getTextContent();
    // As the viewer's "copy all": each item's text, a line end where the item ends a line.
    let text = "";
    for (const item of items) {
      if (item.str) text += item.str;
      if (item.hasEOL) text += "\n";
    }
    pages.push(text);
    page.cleanup();
  }
  await document.destroy();
  return pages;
}

async function openPdfium(file) {
  const { init } = await import("@embedpdf/pdfium");
  const wasm = readFileSync(require.resolve("@embedpdf/pdfium/pdfium.wasm"));
  const pdfium = await init({ wasmBinary: wasm });
  pdfium.PDFiumExt_Init();
  const bytes = readFileSync(file);
  const memory = pdfium.pdfium.wasmExports.malloc(bytes.length);
  pdfium.pdfium.HEAPU8.set(bytes, memory);
  const document = pdfium.FPDF_LoadMemDocument(memory, bytes.length, "");
  if (!document) throw new Error(`PDFium cannot open ${file}: error ${pdfium.FPDF_GetLastError()}`);
  return { pdfium, document };
}

// Calls use(textPage, page index) for every page.
function forEachPage({ pdfium, document }, use) {
  const count = pdfium.FPDF_GetPageCount(document);
  for (let n = 0; n < count; ++n) {
    const page = pdfium.FPDF_LoadPage(document, n);
    const textPage = pdfium.FPDFText_LoadPage(page);
    use(textPage, n);
    pdfium.FPDFText_ClosePage(textPage);
    pdfium.FPDF_ClosePage(page);
  }
}

function utf16(pdfium, text) {
  const size = (text.length + 1) * 2;
  const memory = pdfium.pdfium.wasmExports.malloc(size);
  pdfium.pdfium.stringToUTF16(text, memory, size);
  return memory;
}

async function pdfiumText(file) {
  const opened = await openPdfium(file);
  const { pdfium } = opened;
  const pages = [];
  forEachPage(opened, (textPage) => {
    const count = pdfium.FPDFText_CountChars(textPage);
    const memory = pdfium.pdfium.wasmExports.malloc((count + 1) * 2);
    const written = pdfium.FPDFText_GetText(textPage, 0, count, memory);
    pages.push(written > 0 ? pdfium.pdfium.UTF16ToString(memory) : "");
    pdfium.pdfium.wasmExports.free(memory);
  });
  return pages.map((page) => page.replace(/\r\n/g, "\n"));
}

async function pdfiumFind(file, words) {
  const opened = await openPdfium(file);
  const { pdfium } = opened;
  const found = words.map(() => 0);
  forEachPage(opened, (textPage) => {
    words.forEach((word, i) => {
      const what = utf16(pdfium, word);
      const search = pdfium.FPDFText_FindStart(textPage, what, 0, 0);
      while (pdfium.FPDFText_FindNext(search)) ++found[i];
      pdfium.FPDFText_FindClose(search);
      pdfium.pdfium.wasmExports.free(what);
    });
  });
  return found;
}

const [reader, file] = process.argv.slice(2);
if (reader === "pdfjs") {
  process.stdout.write((await pdfjsText(file)).join("\f"));
} else if (reader === "pdfium") {
  process.stdout.write((await pdfiumText(file)).join("\f"));
} else if (reader === "pdfium-find") {
  const words = readFileSync(0, "utf8").split("\n").filter((w) => w.length > 0);
  const found = await pdfiumFind(file, words);
  process.stdout.write(found.map((n) => `${n}\n`).join(""));
} else {
  process.stderr.write("usage: node read_pdf.mjs pdfjs|pdfium|pdfium-find FILE\n");
  process.exit(2);
}

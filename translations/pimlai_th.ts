<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="th" sourcelanguage="en">
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: pimlai [REPORT]
       pimlai --help | --version

Shows a Thai text report (TIS-620 / code page 874, a form feed between pages) page by
page with its columns repaired, and prints chosen pages. Without REPORT the window
opens empty.

All arguments are joined into one report name with nothing between them, so quote a
name that has spaces: pimlai &quot;My Report.txt&quot;. --help and --version are options only
when given alone and no file of that name exists.

pimlai-print prints or exports a report without a window: pimlai-print --help.
</source>
        <translation>วิธีใช้: pimlai [REPORT]
      pimlai --help | --version

แสดงรายงานข้อความภาษาไทย (TIS-620 / โค้ดเพจ 874 คั่นหน้าด้วยอักขระ form feed) ทีละหน้า
โดยจัดคอลัมน์ให้ตรง และพิมพ์หน้าที่เลือก ถ้าไม่ระบุ REPORT จะเปิดหน้าต่างว่าง

อาร์กิวเมนต์ทั้งหมดจะนำมาต่อกันเป็นชื่อรายงานชื่อเดียวโดยไม่มีอะไรคั่น ชื่อที่มีช่องว่าง
จึงต้องครอบด้วยเครื่องหมายคำพูด: pimlai &quot;My Report.txt&quot; ส่วน --help และ --version
จะเป็นตัวเลือกก็ต่อเมื่อให้มาตัวเดียวและไม่มีไฟล์ชื่อนั้นอยู่

หากต้องการพิมพ์หรือส่งออกรายงานโดยไม่เปิดหน้าต่าง ใช้ pimlai-print: pimlai-print --help
</translation>
    </message>
    <message>
        <source>File name specified in command line parameter not found!</source>
        <translation>ไม่พบไฟล์ที่ระบุในพารามิเตอร์บรรทัดคำสั่ง!</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>ข้อมูล</translation>
    </message>
    <message>
        <source>Do not show this again</source>
        <translation>ไม่ต้องแสดงข้อความนี้อีก</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>คำถาม</translation>
    </message>
</context>
<context>
    <name>ExportCommand</name>
    <message>
        <source>Bad profile &quot;%1&quot;: %2: %3.</source>
        <translation>โปรไฟล์ &quot;%1&quot; ไม่ถูกต้อง: %2: %3</translation>
    </message>
    <message>
        <source>--profile: cannot read &quot;%1&quot;: %2.</source>
        <translation>--profile: อ่าน &quot;%1&quot; ไม่ได้: %2</translation>
    </message>
    <message>
        <source>Bad profile &quot;%1&quot;: compensation: give none, 1, 2 or 3.</source>
        <translation>โปรไฟล์ &quot;%1&quot; ไม่ถูกต้อง: compensation: ให้ระบุ none, 1, 2 หรือ 3</translation>
    </message>
    <message>
        <source>Bad profile &quot;%1&quot;: encoding: give auto, cp874, utf-8 or utf-16.</source>
        <translation>โปรไฟล์ &quot;%1&quot; ไม่ถูกต้อง: encoding: ให้ระบุ auto, cp874, utf-8 หรือ utf-16</translation>
    </message>
    <message>
        <source>--columns: the range &quot;%1&quot; %2-%3 lies past the end of the lines (the widest takes %4 columns).</source>
        <translation>--columns: ช่วง &quot;%1&quot; %2-%3 อยู่เลยท้ายบรรทัด (บรรทัดที่กว้างที่สุดมี %4 คอลัมน์)</translation>
    </message>
    <message>
        <source>Cannot find columns in &quot;%1&quot;: no lines look alike; give --columns.</source>
        <translation>หาคอลัมน์ใน &quot;%1&quot; ไม่พบ: ไม่มีบรรทัดที่มีรูปแบบเหมือนกัน ให้ระบุ --columns</translation>
    </message>
    <message>
        <source>--carry: the name &quot;%1&quot; is given to another column too.</source>
        <translation>--carry: ชื่อ &quot;%1&quot; ซ้ำกับคอลัมน์อื่น</translation>
    </message>
    <message>
        <source>No saved profile in &quot;%1&quot; fits &quot;%2&quot; (by its match=).</source>
        <translation>ไม่มีโปรไฟล์ใน &quot;%1&quot; ที่ตรงกับ &quot;%2&quot; (ตาม match=)</translation>
    </message>
    <message>
        <source>Interrupted; the export was not finished.</source>
        <translation>ถูกขัดจังหวะ การส่งออกยังไม่เสร็จ</translation>
    </message>
    <message>
        <source>Interrupted; &quot;%1&quot; was not written.</source>
        <translation>ถูกขัดจังหวะ ไม่ได้เขียน &quot;%1&quot;</translation>
    </message>
    <message>
        <source>no lines matched --records</source>
        <translation>ไม่มีบรรทัดที่ตรงกับ --records</translation>
    </message>
    <message>
        <source>%1 cell(s) of number or date columns did not read as such and were kept as text, the first at page:line %2.</source>
        <translation>มี %1 ช่องในคอลัมน์ตัวเลขหรือวันที่ที่อ่านค่าไม่ได้ จึงเก็บเป็นข้อความ ตำแหน่งแรก ๆ (หน้า:บรรทัด) %2</translation>
    </message>
    <message>
        <source>Cannot export &quot;%1&quot;: report changed while exporting.</source>
        <translation>ส่งออก &quot;%1&quot; ไม่ได้: รายงานถูกเปลี่ยนระหว่างส่งออก</translation>
    </message>
    <message>
        <source>Cannot write to %1: %2.</source>
        <translation>เขียนลง %1 ไม่ได้: %2</translation>
    </message>
    <message>
        <source>%1 It is passed over.</source>
        <translation>%1 จึงข้ามไป</translation>
    </message>
    <message>
        <source>%1 value(s) ran over the edge of their column&apos;s range, the first at page:line %2; each such cell holds the whole value unless another column takes a part of it.</source>
        <translation>%1 ค่าล้นขอบช่วงคอลัมน์ของตน ที่แรกอยู่ที่ หน้า:บรรทัด %2 ช่องเหล่านั้นเก็บค่าไว้ทั้งค่า เว้นแต่คอลัมน์อื่นมีส่วนหนึ่งของค่านั้นด้วย</translation>
    </message>
    <message>
        <source>%1: the pattern reached %2 at page:line %3:%4, where it can neither match nor fail; nothing was written.</source>
        <translation>%1: รูปแบบถึง %2 ที่ หน้า:บรรทัด %3:%4 ซึ่งบอกไม่ได้ว่าตรงหรือไม่ตรง จึงไม่ได้เขียนอะไรเลย</translation>
    </message>
    <message>
        <source>no total lines found; %1 was written.</source>
        <translation>ไม่พบบรรทัดยอดรวม เขียน %1 แล้ว</translation>
    </message>
    <message>
        <source>page %1, line %2, column %3: printed %4, rows sum to %5</source>
        <translation>หน้า %1 บรรทัด %2 คอลัมน์ %3: พิมพ์ไว้ %4 แต่รวมแถวได้ %5</translation>
    </message>
    <message>
        <source>page %1, line %2: unchecked (its label has no total line before it and no rows stand before it, or it has no figure in a number column)</source>
        <translation>หน้า %1 บรรทัด %2: ไม่ได้ตรวจ (ไม่มีบรรทัดยอดรวมชื่อเดียวกันและไม่มีแถวก่อนหน้า หรือไม่มีตัวเลขในคอลัมน์ตัวเลข)</translation>
    </message>
    <message>
        <source>the totals differ from the rows; %1 was written.</source>
        <translation>ยอดรวมไม่ตรงกับแถว เขียน %1 แล้ว</translation>
    </message>
    <message>
        <source>Totals agree: %1 of %2 total lines (%3 figures)</source>
        <translation>ยอดรวมตรงกัน: %1 จาก %2 บรรทัดยอดรวม (%3 ตัวเลข)</translation>
    </message>
</context>
<context>
    <name>FileTypeNames</name>
    <message>
        <source>PDF document</source>
        <translation>เอกสาร PDF</translation>
    </message>
    <message>
        <source>Text document</source>
        <translation>เอกสารข้อความ</translation>
    </message>
    <message>
        <source>%1 file</source>
        <translation>ไฟล์ %1</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ไฟล์</translation>
    </message>
</context>
<context>
    <name>FormCreate</name>
    <message>
        <source>To display Thai correctly need &quot;Couria New Thai&quot; font installed.</source>
        <translation>ต้องติดตั้งแบบอักษร &quot;Couria New Thai&quot; จึงจะแสดงภาษาไทยได้ถูกต้อง</translation>
    </message>
    <message>
        <source>Please install &quot;Generic / Text Only&quot; printer before do text mode printing.</source>
        <translation>โปรดติดตั้งเครื่องพิมพ์ &quot;Generic / Text Only&quot; ก่อนพิมพ์ในโหมดข้อความ</translation>
    </message>
</context>
<context>
    <name>OutputTarget</name>
    <message>
        <source>Cannot write to %1: it is the report itself.</source>
        <translation>เขียนลง %1 ไม่ได้: เป็นไฟล์รายงานเอง</translation>
    </message>
    <message>
        <source>The owner of %1 could not be kept; the new file belongs to you.</source>
        <translation>คงเจ้าของเดิมของ %1 ไว้ไม่ได้ ไฟล์ใหม่เป็นของคุณ</translation>
    </message>
</context>
<context>
    <name>PdfFont</name>
    <message>
        <source>The font &quot;%1&quot; cannot be put into a PDF file.</source>
        <translation>ไม่สามารถฝังแบบอักษร &quot;%1&quot; ลงในไฟล์ PDF ได้</translation>
    </message>
</context>
<context>
    <name>PimlaiApplication</name>
    <message>
        <source>An unknown error occurred.</source>
        <translation>เกิดข้อผิดพลาดที่ไม่ทราบสาเหตุ</translation>
    </message>
</context>
<context>
    <name>PrintCommand</name>
    <message>
        <source>Cannot start the printing part &quot;%1&quot;: %2.</source>
        <translation>เริ่มส่วนการพิมพ์ &quot;%1&quot; ไม่ได้: %2</translation>
    </message>
    <message>
        <source>Cannot write to standard output: %1.</source>
        <translation>เขียนออกทางเอาต์พุตมาตรฐานไม่ได้: %1</translation>
    </message>
    <message>
        <source>Try &apos;pimlai-print --help&apos; for more information.
</source>
        <translation>ดูรายละเอียดเพิ่มเติมได้ด้วย &apos;pimlai-print --help&apos;
</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2.</source>
        <translation>อ่าน &quot;%1&quot; ไม่ได้: %2</translation>
    </message>
    <message>
        <source>Cannot print &quot;%1&quot;: report changed while printing.</source>
        <translation>พิมพ์ &quot;%1&quot; ไม่ได้: รายงานถูกเปลี่ยนระหว่างพิมพ์</translation>
    </message>
    <message>
        <source>standard output</source>
        <translation>เอาต์พุตมาตรฐาน</translation>
    </message>
    <message>
        <source>Nothing to print: &quot;%1&quot; has 1 page and the range starts at page %2.</source>
        <translation>ไม่มีหน้าให้พิมพ์: &quot;%1&quot; มี 1 หน้า แต่ช่วงหน้าเริ่มที่หน้า %2</translation>
    </message>
    <message>
        <source>Nothing to print: &quot;%1&quot; has %2 pages and the range starts at page %3.</source>
        <translation>ไม่มีหน้าให้พิมพ์: &quot;%1&quot; มี %2 หน้า แต่ช่วงหน้าเริ่มที่หน้า %3</translation>
    </message>
</context>
<context>
    <name>PrintOptions</name>
    <message>
        <source>Show this help and exit.</source>
        <translation>แสดงวิธีใช้นี้แล้วออก</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>แสดงรุ่นของโปรแกรมแล้วออก</translation>
    </message>
    <message>
        <source>all (default), N, or F-L; L past the last page is cut to it.</source>
        <translation>all (ค่าเริ่มต้น), N หรือ F-L; ถ้า L เกินหน้าสุดท้ายจะพิมพ์ถึงหน้าสุดท้าย</translation>
    </message>
    <message>
        <source>Write a PDF file instead of printing: written whole or not at all, a link followed to the file it names, a device or FIFO written as a stream; - writes to standard output.</source>
        <translation>เขียนเป็นไฟล์ PDF แทนการพิมพ์: เขียนครบทั้งไฟล์หรือไม่เขียนเลย ลิงก์จะเขียนลงไฟล์ที่ลิงก์ชี้ไป อุปกรณ์หรือ FIFO จะเขียนเป็นสตรีม; - คือเขียนออกทางเอาต์พุตมาตรฐาน</translation>
    </message>
    <message>
        <source>Print queue (default: the system&apos;s default printer).</source>
        <translation>คิวการพิมพ์ (ค่าเริ่มต้น: เครื่องพิมพ์หลักของระบบ)</translation>
    </message>
    <message>
        <source>Print font family (default &quot;%1&quot;).</source>
        <translation>แบบอักษรที่ใช้พิมพ์ (ค่าเริ่มต้น &quot;%1&quot;)</translation>
    </message>
    <message>
        <source>Print font size in points, %1 to %2 (default %3).</source>
        <translation>ขนาดแบบอักษรที่ใช้พิมพ์เป็นพอยต์ %1 ถึง %2 (ค่าเริ่มต้น %3)</translation>
    </message>
    <message>
        <source>Landscape orientation (default portrait).</source>
        <translation>พิมพ์แนวนอน (ค่าเริ่มต้นคือแนวตั้ง)</translation>
    </message>
    <message>
        <source>Print each page on one sheet as large as it fits (at most %1 pt).</source>
        <translation>พิมพ์แต่ละหน้าลงกระดาษแผ่นเดียว ให้ใหญ่ที่สุดเท่าที่พอดีแผ่น (ไม่เกิน %1 pt)</translation>
    </message>
    <message>
        <source>Margin on every side of the sheet, in millimetres (default %1).</source>
        <translation>ระยะขอบทุกด้านของกระดาษ เป็นมิลลิเมตร (ค่าเริ่มต้น %1)</translation>
    </message>
    <message>
        <source>Spaces that mark a column gap: none, 1, 2 or 3 (default 2).</source>
        <translation>จำนวนช่องว่างที่ถือเป็นช่องคั่นคอลัมน์: none, 1, 2 หรือ 3 (ค่าเริ่มต้น 2)</translation>
    </message>
    <message>
        <source>Write the text stream to standard output (UTF-8) instead of printing.</source>
        <translation>เขียนข้อความออกทางเอาต์พุตมาตรฐาน (UTF-8) แทนการพิมพ์</translation>
    </message>
    <message>
        <source>The report file.</source>
        <translation>ไฟล์รายงาน</translation>
    </message>
    <message>
        <source>No report given.</source>
        <translation>ไม่ได้ระบุรายงาน</translation>
    </message>
    <message>
        <source>Only one report may be given, found %1: &quot;%2&quot;.</source>
        <translation>ระบุรายงานได้เพียงไฟล์เดียว แต่พบ %1 ไฟล์: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Bad page range &quot;%1&quot;: the page number %2 is too large (at most %3).</source>
        <translation>ช่วงหน้า &quot;%1&quot; ไม่ถูกต้อง: หมายเลขหน้า %2 มากเกินไป (ไม่เกิน %3)</translation>
    </message>
    <message>
        <source>Bad page range &quot;%1&quot;: give all, N or F-L with 1 &lt;= F &lt;= L.</source>
        <translation>ช่วงหน้า &quot;%1&quot; ไม่ถูกต้อง: ให้ระบุ all, N หรือ F-L โดย 1 &lt;= F &lt;= L</translation>
    </message>
    <message>
        <source>Choose only one of --output, --printer and --text.</source>
        <translation>เลือกได้เพียงอย่างเดียวจาก --output, --printer และ --text</translation>
    </message>
    <message>
        <source>The PDF file name is empty.</source>
        <translation>ชื่อไฟล์ PDF ว่างอยู่</translation>
    </message>
    <message>
        <source>The printer name is empty.</source>
        <translation>ชื่อเครื่องพิมพ์ว่างอยู่</translation>
    </message>
    <message>
        <source>The font family is empty.</source>
        <translation>ชื่อแบบอักษรว่างอยู่</translation>
    </message>
    <message>
        <source>Bad font size &quot;%1&quot;: give a number of points from %2 to %3.</source>
        <translation>ขนาดแบบอักษร &quot;%1&quot; ไม่ถูกต้อง: ให้ระบุจำนวนพอยต์ตั้งแต่ %2 ถึง %3</translation>
    </message>
    <message>
        <source>Bad margins &quot;%1&quot;: give a number of millimetres from 0 to %2.</source>
        <translation>ระยะขอบ &quot;%1&quot; ไม่ถูกต้อง: ให้ระบุจำนวนมิลลิเมตรตั้งแต่ 0 ถึง %2</translation>
    </message>
    <message>
        <source>Bad compensation width &quot;%1&quot;: give none, 1, 2 or 3.</source>
        <translation>ค่าการชดเชย &quot;%1&quot; ไม่ถูกต้อง: ให้ระบุ none, 1, 2 หรือ 3</translation>
    </message>
    <message>
        <source>The report&apos;s encoding: auto (default: UTF-16 when it starts with a UTF-16 byte order mark, UTF-8 when it reads as UTF-8, else code page 874), cp874, utf-8 or utf-16.</source>
        <translation>รหัสอักขระของรายงาน: auto (ค่าเริ่มต้น: ใช้ UTF-16 ถ้าขึ้นต้นด้วยเครื่องหมายลำดับไบต์ของ UTF-16 ใช้ UTF-8 ถ้าอ่านเป็น UTF-8 ได้ มิฉะนั้นใช้โค้ดเพจ 874), cp874, utf-8 หรือ utf-16</translation>
    </message>
    <message>
        <source>Bad encoding &quot;%1&quot;: give auto, cp874, utf-8 or utf-16.</source>
        <translation>รหัสอักขระ &quot;%1&quot; ไม่ถูกต้อง: ให้ระบุ auto, cp874, utf-8 หรือ utf-16</translation>
    </message>
    <message>
        <source>Write the report&apos;s columns as a spreadsheet instead of printing: FILE.xlsx or FILE.csv (the extension says which), - for CSV on standard output. Written whole or not at all.</source>
        <translation>เขียนคอลัมน์ของรายงานเป็นสเปรดชีตแทนการพิมพ์: FILE.xlsx หรือ FILE.csv (นามสกุลไฟล์บอกชนิด) - คือ CSV ทางเอาต์พุตมาตรฐาน เขียนครบทั้งไฟล์หรือไม่เขียนเลย</translation>
    </message>
    <message>
        <source>The columns to export: NAME:FROM-TO[:TYPE],... in display columns of the repaired line (1-based; a Thai mark takes none), TYPE text, number or date; or auto (default): found from the lines that look alike most often, named from the heading above them.</source>
        <translation>คอลัมน์ที่จะส่งออก: NAME:FROM-TO[:TYPE],... นับเป็นคอลัมน์ที่แสดงของบรรทัดที่จัดแล้ว (เริ่มที่ 1 สระและวรรณยุกต์ไม่นับคอลัมน์) TYPE คือ text, number หรือ date; หรือ auto (ค่าเริ่มต้น): หาจากบรรทัดที่มีรูปแบบเหมือนกันมากที่สุด และตั้งชื่อตามหัวคอลัมน์ด้านบน</translation>
    </message>
    <message>
        <source>Export only the lines this Perl-compatible pattern matches (on the repaired line; default with auto columns: the lines of the most common shape).</source>
        <translation>ส่งออกเฉพาะบรรทัดที่ตรงกับรูปแบบแบบ Perl นี้ (เทียบกับบรรทัดที่จัดแล้ว; ค่าเริ่มต้นเมื่อใช้คอลัมน์ auto: บรรทัดที่มีรูปแบบพบบ่อยที่สุด)</translation>
    </message>
    <message>
        <source>Add column NAME to every row: the first group of the last line that matched REGEX, on this page or before. May be given more than once.</source>
        <translation>เพิ่มคอลัมน์ NAME ให้ทุกแถว: กลุ่มแรกของบรรทัดล่าสุดที่ตรงกับ REGEX ในหน้านี้หรือก่อนหน้า ระบุได้หลายครั้ง</translation>
    </message>
    <message>
        <source>Export settings from a profile file, from a saved profile (~/.config/pimlai/profiles/NAME.ini), or auto: the first saved profile whose match= fits the first lines of page 1.</source>
        <translation>ใช้ค่าการส่งออกจากไฟล์โปรไฟล์ จากโปรไฟล์ที่บันทึกไว้ (~/.config/pimlai/profiles/NAME.ini) หรือ auto: โปรไฟล์แรกที่ match= ตรงกับบรรทัดแรก ๆ ของหน้า 1</translation>
    </message>
    <message>
        <source>Leave the byte order mark out of a CSV export.</source>
        <translation>ไม่ใส่ byte order mark ในไฟล์ CSV ที่ส่งออก</translation>
    </message>
    <message>
        <source>--export: give a file ending in .xlsx or .csv, or - for CSV on standard output, not &quot;%1&quot;.</source>
        <translation>--export: ให้ระบุไฟล์ที่ลงท้ายด้วย .xlsx หรือ .csv หรือ - สำหรับ CSV ทางเอาต์พุตมาตรฐาน ไม่ใช่ &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--no-bom is only for a CSV export.</source>
        <translation>--no-bom ใช้ได้กับการส่งออก CSV เท่านั้น</translation>
    </message>
    <message>
        <source>--columns: %1.</source>
        <translation>--columns: %1</translation>
    </message>
    <message>
        <source>--records: %1.</source>
        <translation>--records: %1</translation>
    </message>
    <message>
        <source>--carry: give NAME=REGEX, not &quot;%1&quot;.</source>
        <translation>--carry: ให้ระบุ NAME=REGEX ไม่ใช่ &quot;%1&quot;</translation>
    </message>
    <message>
        <source>--carry &quot;%1&quot;: %2.</source>
        <translation>--carry &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>--carry &quot;%1&quot;: the pattern has no group ( ) to carry.</source>
        <translation>--carry &quot;%1&quot;: รูปแบบไม่มีกลุ่ม ( ) ให้นำค่าไปใช้</translation>
    </message>
    <message>
        <source>--profile: the name is empty.</source>
        <translation>--profile: ชื่อว่างอยู่</translation>
    </message>
    <message>
        <source>the pattern does not compile: %1</source>
        <translation>รูปแบบไม่ถูกต้อง: %1</translation>
    </message>
    <message>
        <source>Choose only one of --export, --output, --printer and --text.</source>
        <translation>เลือกได้เพียงอย่างเดียวจาก --export, --output, --printer และ --text</translation>
    </message>
    <message>
        <source>%1 is only for --export.</source>
        <translation>%1 ใช้ได้กับ --export เท่านั้น</translation>
    </message>
    <message>
        <source>Write CSV text cells as they are. By default a text cell starting with =, +, -, @, a tab or a carriage return gets an apostrophe before it, so that a spreadsheet opening the file does not take it for a formula; number and date cells are never changed.</source>
        <translation>เขียนช่องข้อความของ CSV ตามที่เป็น โดยปกติช่องข้อความที่ขึ้นต้นด้วย =, +, -, @, แท็บ หรือการขึ้นบรรทัด (carriage return) จะมีเครื่องหมาย &apos; นำหน้า เพื่อไม่ให้โปรแกรมตารางคำนวณที่เปิดไฟล์ถือว่าเป็นสูตร ช่องตัวเลขและวันที่ไม่ถูกเปลี่ยน</translation>
    </message>
    <message>
        <source>--csv-raw is only for a CSV export: XLSX keeps text as text.</source>
        <translation>--csv-raw ใช้ได้กับการส่งออก CSV เท่านั้น: XLSX เก็บข้อความเป็นข้อความอยู่แล้ว</translation>
    </message>
    <message>
        <source>--check-totals[=REGEX]: check each figure of the lines REGEX matches (by default those starting with รวม, ยอดรวม, รวมทั้งสิ้น, Total, Sub-total or Grand total) against the sum of its number column&apos;s rows since the last total line of the same label; exit 1 when one differs (the file is still written).</source>
        <translation>--check-totals[=REGEX]: ตรวจตัวเลขแต่ละตัวของบรรทัดที่ตรงกับ REGEX (โดยปกติคือบรรทัดที่ขึ้นต้นด้วย รวม, ยอดรวม, รวมทั้งสิ้น, Total, Sub-total หรือ Grand total) กับผลรวมของแถวในคอลัมน์ตัวเลขนั้นนับจากบรรทัดยอดรวมชื่อเดียวกันครั้งก่อน จบด้วยรหัส 1 เมื่อมีตัวที่ไม่ตรง (ยังคงเขียนไฟล์)</translation>
    </message>
    <message>
        <source>--check-totals: %1.</source>
        <translation>--check-totals: %1</translation>
    </message>
    <message>
        <source>a column has an empty name in &quot;%1&quot;</source>
        <translation>มีคอลัมน์ที่ไม่มีชื่อใน &quot;%1&quot;</translation>
    </message>
    <message>
        <source>bad range &quot;%1&quot; for &quot;%2&quot;: give FROM-TO with 1 &lt;= FROM &lt;= TO</source>
        <translation>ช่วง &quot;%1&quot; ของ &quot;%2&quot; ไม่ถูกต้อง: ให้ระบุ FROM-TO โดย 1 &lt;= FROM &lt;= TO</translation>
    </message>
    <message>
        <source>bad type &quot;%1&quot; for &quot;%2&quot;: give text, number or date</source>
        <translation>ชนิด &quot;%1&quot; ของ &quot;%2&quot; ไม่ถูกต้อง: ให้ระบุ text, number หรือ date</translation>
    </message>
    <message>
        <source>the name &quot;%1&quot; is given twice</source>
        <translation>ระบุชื่อ &quot;%1&quot; ซ้ำสองครั้ง</translation>
    </message>
    <message>
        <source>the ranges %1 and %2 overlap</source>
        <translation>ช่วง %1 และ %2 ซ้อนทับกัน</translation>
    </message>
</context>
<context>
    <name>PrintPages</name>
    <message>
        <source>standard output</source>
        <translation>เอาต์พุตมาตรฐาน</translation>
    </message>
    <message>
        <source>The print server &quot;%1&quot; cannot be reached; no printer can be used.</source>
        <translation>ติดต่อเซิร์ฟเวอร์การพิมพ์ &quot;%1&quot; ไม่ได้ จึงใช้เครื่องพิมพ์ใดไม่ได้</translation>
    </message>
    <message>
        <source>No default printer is set up; name a printer with --printer or write a PDF file with --output.</source>
        <translation>ยังไม่ได้ตั้งเครื่องพิมพ์หลัก ให้ระบุเครื่องพิมพ์ด้วย --printer หรือเขียนเป็นไฟล์ PDF ด้วย --output</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; does not exist.</source>
        <translation>ไม่มีเครื่องพิมพ์ &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Interrupted; nothing was printed.</source>
        <translation>ถูกขัดจังหวะ ไม่ได้พิมพ์อะไรออกไป</translation>
    </message>
    <message>
        <source>Interrupted; the PDF was not finished.</source>
        <translation>ถูกขัดจังหวะ ไฟล์ PDF ยังเขียนไม่เสร็จ</translation>
    </message>
    <message>
        <source>Interrupted; &quot;%1&quot; was not written.</source>
        <translation>ถูกขัดจังหวะ ไม่ได้เขียน &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 line(s) were wider than the sheet and continued on the next line; the job option landscape or fit-to-page prints them whole.</source>
        <translation>มี %1 บรรทัดที่กว้างกว่าแผ่นกระดาษและพิมพ์ต่อในบรรทัดถัดไป ตัวเลือกงานพิมพ์ landscape หรือ fit-to-page จะพิมพ์บรรทัดเหล่านี้ได้ครบ</translation>
    </message>
    <message>
        <source>1 line was wider than the sheet and continued on the next line; --landscape or --fit prints it whole.</source>
        <translation>มี 1 บรรทัดที่กว้างเกินกระดาษและถูกพิมพ์ต่อในบรรทัดถัดไป ใช้ --landscape หรือ --fit เพื่อพิมพ์ให้ครบในบรรทัดเดียว</translation>
    </message>
    <message>
        <source>%1 lines were wider than the sheet and continued on the next line; --landscape or --fit prints them whole.</source>
        <translation>มี %1 บรรทัดที่กว้างเกินกระดาษและถูกพิมพ์ต่อในบรรทัดถัดไป ใช้ --landscape หรือ --fit เพื่อพิมพ์ให้ครบในบรรทัดเดียว</translation>
    </message>
    <message>
        <source>The font &quot;%1&quot; has no Thai letters; &quot;%2&quot; printed them.</source>
        <translation>แบบอักษร &quot;%1&quot; ไม่มีอักษรไทย จึงพิมพ์อักษรไทยด้วย &quot;%2&quot;</translation>
    </message>
</context>
<context>
    <name>PrintReport</name>
    <message>
        <source>Fit Page to Sheet</source>
        <translation>พิมพ์พอดีแผ่น</translation>
    </message>
    <message>
        <source>Measuring page %1 of %2</source>
        <translation>กำลังวัดขนาดหน้า %1 จาก %2</translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>กำลังพิมพ์</translation>
    </message>
    <message>
        <source>Printing page %1 of %2</source>
        <translation>กำลังพิมพ์หน้า %1 จาก %2</translation>
    </message>
    <message>
        <source>Printing page %1 (%2 of %3)</source>
        <translation>กำลังพิมพ์หน้า %1 (%2 จาก %3)</translation>
    </message>
    <message>
        <source>Sending the document to the printer</source>
        <translation>กำลังส่งเอกสารไปยังเครื่องพิมพ์</translation>
    </message>
</context>
<context>
    <name>PrintSpool</name>
    <message>
        <source>Cannot write to %1: %2</source>
        <translation>เขียนลง %1 ไม่ได้: %2</translation>
    </message>
</context>
<context>
    <name>PrinterTextDevice</name>
    <message>
        <source>Cannot read the finished document: %1</source>
        <translation>อ่านเอกสารที่เสร็จแล้วไม่ได้: %1</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; did not accept the job: %2</source>
        <translation>เครื่องพิมพ์ &quot;%1&quot; ไม่รับงานพิมพ์: %2</translation>
    </message>
    <message>
        <source>The printer is already printing a document.</source>
        <translation>เครื่องพิมพ์กำลังพิมพ์เอกสารอื่นอยู่</translation>
    </message>
    <message>
        <source>No file was chosen to print to.</source>
        <translation>ยังไม่ได้เลือกไฟล์ที่จะพิมพ์ลง</translation>
    </message>
    <message>
        <source>No printer is available. Choose a printer, or print to a PDF file, in the print dialog.</source>
        <translation>ไม่มีเครื่องพิมพ์ให้ใช้ เลือกเครื่องพิมพ์หรือพิมพ์ลงไฟล์ PDF ในหน้าต่างพิมพ์</translation>
    </message>
    <message>
        <source>The printer &quot;%1&quot; is not available.</source>
        <translation>ใช้เครื่องพิมพ์ &quot;%1&quot; ไม่ได้ในขณะนี้</translation>
    </message>
    <message>
        <source>the file &quot;%1&quot;</source>
        <translation>ไฟล์ &quot;%1&quot;</translation>
    </message>
    <message>
        <source>the print spool of &quot;%1&quot;</source>
        <translation>คิวการพิมพ์ของ &quot;%1&quot;</translation>
    </message>
    <message>
        <source>The printer has no document open.</source>
        <translation>เครื่องพิมพ์ไม่มีเอกสารที่เปิดอยู่</translation>
    </message>
</context>
<context>
    <name>ProgramSettings</name>
    <message>
        <source>The settings file %1 cannot be read (%2); its settings are not used.</source>
        <translation>อ่านไฟล์การตั้งค่า %1 ไม่ได้ (%2) จึงไม่ใช้การตั้งค่าในไฟล์นั้น</translation>
    </message>
    <message>
        <source>The settings file %1 is not a regular file; its settings are not used.</source>
        <translation>ไฟล์การตั้งค่า %1 ไม่ใช่ไฟล์ธรรมดา จึงไม่ใช้การตั้งค่าในไฟล์นั้น</translation>
    </message>
    <message>
        <source>The settings file %1 is larger than 1 MiB; its settings are not used.</source>
        <translation>ไฟล์การตั้งค่า %1 ใหญ่เกิน 1 MiB จึงไม่ใช้การตั้งค่าในไฟล์นั้น</translation>
    </message>
</context>
<context>
    <name>StrToInt</name>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; ไม่ใช่จำนวนเต็มที่ถูกต้อง</translation>
    </message>
</context>
<context>
    <name>TfmAbout</name>
    <message>
        <source>About PIMLAI</source>
        <translation>เกี่ยวกับ PIMLAI</translation>
    </message>
    <message>
        <source>Thai Text Print Manager</source>
        <translation>โปรแกรมจัดการพิมพ์ข้อความภาษาไทย</translation>
    </message>
    <message>
        <source>Version 1.1 for Windows 95/98</source>
        <translation>รุ่น 1.1 สำหรับ Windows 95/98</translation>
    </message>
    <message>
        <source>Shows and prints Thai plain-text reports page by page, keeping their columns in line.
This program comes with no warranty of any kind.</source>
        <translation>แสดงและพิมพ์รายงานภาษาไทยทีละหน้า โดยรักษาคอลัมน์ให้ตรงกัน
โปรแกรมนี้ไม่มีการรับประกันใด ๆ ทั้งสิ้น</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ตกลง</translation>
    </message>
</context>
<context>
    <name>TfmMain</name>
    <message>
        <source>&amp;Open...</source>
        <translation>เปิด (&amp;O)...</translation>
    </message>
    <message>
        <source>Open|Open a file</source>
        <translation>เปิด|เปิดไฟล์รายงาน</translation>
    </message>
    <message>
        <source>&amp;Save As</source>
        <translation>บันทึกเป็น (&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>ปิด (&amp;C)</translation>
    </message>
    <message>
        <source>Print S&amp;etup...</source>
        <translation>ตั้งค่าหน้ากระดาษ (&amp;E)...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>พิมพ์ (&amp;P)...</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>พิมพ์</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>ออก (&amp;X)</translation>
    </message>
    <message>
        <source>Print Pre&amp;view...</source>
        <translation>ตัวอย่างก่อนพิมพ์ (&amp;V)...</translation>
    </message>
    <message>
        <source>Print Preview|Show the sheets a print job would produce</source>
        <translation>ตัวอย่างก่อนพิมพ์|แสดงกระดาษแต่ละแผ่นที่จะพิมพ์ออกมา</translation>
    </message>
    <message>
        <source>&amp;Fit Page to Sheet</source>
        <translation>พิมพ์พอดีแผ่น (&amp;F)</translation>
    </message>
    <message>
        <source>Fit Page to Sheet|Print each page on one sheet, as large as it fits</source>
        <translation>พิมพ์พอดีแผ่น|พิมพ์แต่ละหน้าลงกระดาษแผ่นเดียว ให้ใหญ่ที่สุดเท่าที่พอดี</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>หน้าถัดไป (&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Previous</source>
        <translation>หน้าก่อนหน้า (&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Go to Page...</source>
        <translation>ไปที่หน้า (&amp;G)...</translation>
    </message>
    <message>
        <source>&amp;First Page</source>
        <translation>หน้าแรก (&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Last Page</source>
        <translation>หน้าสุดท้าย (&amp;L)</translation>
    </message>
    <message>
        <source>F&amp;ind...</source>
        <translation>ค้นหา (&amp;I)...</translation>
    </message>
    <message>
        <source>Printing cancelled; nothing was printed</source>
        <translation>ยกเลิกการพิมพ์แล้ว ไม่ได้พิมพ์สิ่งใด</translation>
    </message>
    <message>
        <source>Printing failed: %1</source>
        <translation>พิมพ์ไม่สำเร็จ: %1</translation>
    </message>
    <message>
        <source>Font Name: the page is drawn in %1, which stands in for %2</source>
        <translation>ชื่อแบบอักษร: หน้านี้แสดงด้วย %1 แทน %2</translation>
    </message>
    <message>
        <source>No report is open</source>
        <translation>ยังไม่ได้เปิดรายงาน</translation>
    </message>
    <message>
        <source>More toolbar controls</source>
        <translation>ปุ่มอื่นในแถบเครื่องมือ</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a page of this report: type a number from 1 to %2</source>
        <translation>&quot;%1&quot; ไม่ใช่หน้าของรายงานนี้ ให้พิมพ์ตัวเลขตั้งแต่ 1 ถึง %2</translation>
    </message>
    <message>
        <source>Find Next</source>
        <translation>ค้นหาถัดไป</translation>
    </message>
    <message>
        <source>Find Previous</source>
        <translation>ค้นหาย้อนกลับ</translation>
    </message>
    <message>
        <source>&amp;Display Font Setting...</source>
        <translation>ตั้งค่าแบบอักษรที่แสดง (&amp;D)...</translation>
    </message>
    <message>
        <source>&amp;Print Font Setting...</source>
        <translation>ตั้งค่าแบบอักษรที่พิมพ์ (&amp;P)...</translation>
    </message>
    <message>
        <source>&amp;Save Options</source>
        <translation>บันทึกตัวเลือก (&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Reset Options</source>
        <translation>คืนค่าตัวเลือกเริ่มต้น (&amp;R)</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>เกี่ยวกับโปรแกรม (&amp;A)</translation>
    </message>
    <message>
        <source>&amp;None</source>
        <translation>ไม่ชดเชย (&amp;N)</translation>
    </message>
    <message>
        <source>&amp;One Space</source>
        <translation>หนึ่งช่องว่าง (&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Two Spaces</source>
        <translation>สองช่องว่าง (&amp;T)</translation>
    </message>
    <message>
        <source>Th&amp;ree Spaces</source>
        <translation>สามช่องว่าง (&amp;R)</translation>
    </message>
    <message>
        <source>Print Orientation: Portrait/Lanscape</source>
        <translation>แนวกระดาษที่พิมพ์: แนวตั้ง/แนวนอน</translation>
    </message>
    <message>
        <source>Previous Page</source>
        <translation>หน้าก่อนหน้า</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>หน้าถัดไป</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ไฟล์ (&amp;F)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>มุมมอง (&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>ตัวเลือก (&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Compensation...</source>
        <translation>ชดเชยคอลัมน์ (&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>วิธีใช้ (&amp;H)</translation>
    </message>
    <message>
        <source>Font Name|Select font name</source>
        <translation>แบบอักษร|เลือกแบบอักษร</translation>
    </message>
    <message>
        <source>Font Size|Select font size</source>
        <translation>ขนาดแบบอักษร|เลือกขนาดแบบอักษร</translation>
    </message>
    <message>
        <source>Current Page</source>
        <translation>หน้าปัจจุบัน</translation>
    </message>
    <message>
        <source>Maximum Page</source>
        <translation>จำนวนหน้าทั้งหมด</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>เปิด</translation>
    </message>
    <message>
        <source>Print Orientation</source>
        <translation>แนวกระดาษที่พิมพ์</translation>
    </message>
    <message>
        <source>Font Name</source>
        <translation>แบบอักษร</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>ขนาดแบบอักษร</translation>
    </message>
    <message>
        <source>Font size up</source>
        <translation>เพิ่มขนาดแบบอักษร</translation>
    </message>
    <message>
        <source>Font size down</source>
        <translation>ลดขนาดแบบอักษร</translation>
    </message>
    <message>
        <source>Report page</source>
        <translation>หน้ารายงาน</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>แถบเครื่องมือ</translation>
    </message>
    <message>
        <source>PIMLAI - Thai Text Print Manager</source>
        <translation>PIMLAI - โปรแกรมจัดการพิมพ์ข้อความภาษาไทย</translation>
    </message>
    <message>
        <source>&amp;Recent Files</source>
        <translation>ไฟล์ที่เปิดล่าสุด (&amp;R)</translation>
    </message>
    <message>
        <source>The report &quot;%1&quot; is no longer there; it has been removed from the recent files.</source>
        <translation>ไม่พบรายงาน &quot;%1&quot; แล้ว จึงนำออกจากรายการไฟล์ที่เปิดล่าสุด</translation>
    </message>
    <message>
        <source>; 1 other dropped file was ignored</source>
        <translation>; ไม่ได้เปิดไฟล์อื่นที่ลากมาวางอีก 1 ไฟล์</translation>
    </message>
    <message>
        <source>; %1 other dropped files were ignored</source>
        <translation>; ไม่ได้เปิดไฟล์อื่นที่ลากมาวางอีก %1 ไฟล์</translation>
    </message>
    <message>
        <source>Searching page %1 of %2</source>
        <translation>กำลังค้นหาหน้า %1 จาก %2</translation>
    </message>
    <message>
        <source>Search stopped</source>
        <translation>หยุดค้นหาแล้ว</translation>
    </message>
    <message>
        <source>Read error</source>
        <translation>อ่านไฟล์ไม่ได้</translation>
    </message>
    <message>
        <source>Not found</source>
        <translation>ไม่พบข้อความที่ค้นหา</translation>
    </message>
    <message>
        <source>Reached the end of the report, continued from the top</source>
        <translation>ถึงท้ายรายงานแล้ว ค้นหาต่อจากต้นรายงาน</translation>
    </message>
    <message>
        <source>Reached the top of the report, continued from the end</source>
        <translation>ถึงต้นรายงานแล้ว ค้นหาต่อจากท้ายรายงาน</translation>
    </message>
    <message>
        <source>Text File (*.OUT; *.TXT)|*.out;*.txt|All (*.*)|*.*</source>
        <translation>ไฟล์ข้อความ (*.OUT; *.TXT)|*.out;*.txt|ทุกไฟล์ (*.*)|*.*</translation>
    </message>
    <message>
        <source>Display page </source>
        <translation>แสดงหน้า </translation>
    </message>
    <message>
        <source>InOutError!</source>
        <translation>เกิดข้อผิดพลาดในการอ่านหรือเขียนไฟล์!</translation>
    </message>
    <message>
        <source>End of file encounter</source>
        <translation>ถึงท้ายไฟล์แล้ว</translation>
    </message>
    <message>
        <source>Begin of file encounter</source>
        <translation>ถึงต้นไฟล์แล้ว</translation>
    </message>
    <message>
        <source>Error: InOutError!</source>
        <translation>ข้อผิดพลาด: เกิดข้อผิดพลาดในการอ่านหรือเขียนไฟล์!</translation>
    </message>
    <message>
        <source>Forget the saved options and go back to the defaults?</source>
        <translation>ลบตัวเลือกที่บันทึกไว้และกลับไปใช้ค่าเริ่มต้นหรือไม่?</translation>
    </message>
    <message>
        <source>Options saved to </source>
        <translation>บันทึกตัวเลือกไว้ที่ </translation>
    </message>
    <message>
        <source>Options could not be saved to </source>
        <translation>บันทึกตัวเลือกไม่ได้: </translation>
    </message>
    <message>
        <source>Saved options could not be removed from </source>
        <translation>ลบตัวเลือกที่บันทึกไว้ไม่ได้: </translation>
    </message>
    <message>
        <source>Options set back to the defaults</source>
        <translation>กลับไปใช้ตัวเลือกค่าเริ่มต้นแล้ว</translation>
    </message>
    <message>
        <source>Saved options left at their defaults: </source>
        <translation>ตัวเลือกที่บันทึกไว้ใช้ไม่ได้ จึงใช้ค่าเริ่มต้นแทน: </translation>
    </message>
    <message>
        <source>Start printing from page %1 to %2</source>
        <translation>เริ่มพิมพ์ตั้งแต่หน้า %1 ถึง %2</translation>
    </message>
    <message>
        <source>There is no report to save.</source>
        <translation>ไม่มีรายงานให้บันทึก</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2</source>
        <translation>อ่าน &quot;%1&quot; ไม่ได้: %2</translation>
    </message>
    <message>
        <source>Saved pages %1 to %2 in %3</source>
        <translation>บันทึกหน้า %1 ถึง %2 ลงใน %3 แล้ว</translation>
    </message>
    <message>
        <source>Reading lines: %1 %</source>
        <translation>กำลังอ่านบรรทัด: %1 %</translation>
    </message>
    <message>
        <source>Report file is gone: </source>
        <translation>ไม่พบไฟล์รายงานแล้ว: </translation>
    </message>
    <message>
        <source>Report changed on disk: %1 pages</source>
        <translation>รายงานบนดิสก์เปลี่ยนไป: %1 หน้า</translation>
    </message>
    <message>
        <source>Thai (TIS-620 / Windows-874)</source>
        <translation>ภาษาไทย (TIS-620 / Windows-874)</translation>
    </message>
    <message>
        <source>Unicode (UTF-8)</source>
        <translation>ยูนิโค้ด (UTF-8)</translation>
    </message>
    <message>
        <source>Unicode (UTF-16)</source>
        <translation>ยูนิโค้ด (UTF-16)</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>อัตโนมัติ</translation>
    </message>
    <message>
        <source>&amp;Encoding</source>
        <translation>การเข้ารหัส (&amp;E)</translation>
    </message>
    <message>
        <source>The encoding the report is read in (View &gt; Encoding)</source>
        <translation>การเข้ารหัสที่ใช้อ่านรายงาน (มุมมอง &gt; การเข้ารหัส)</translation>
    </message>
    <message>
        <source>Encoding</source>
        <translation>การเข้ารหัส</translation>
    </message>
    <message>
        <source>Selection too large to copy: %1 MB</source>
        <translation>ส่วนที่เลือกใหญ่เกินกว่าจะคัดลอกได้: %1 MB</translation>
    </message>
    <message>
        <source>Expor&amp;t to Spreadsheet...</source>
        <translation>ส่งออกเป็นสเปรดชีต (&amp;T)...</translation>
    </message>
    <message>
        <source>Export to Spreadsheet|Cut the report&apos;s columns into an XLSX or CSV spreadsheet</source>
        <translation>ส่งออกเป็นสเปรดชีต|ตัดคอลัมน์ของรายงานลงในสเปรดชีต XLSX หรือ CSV</translation>
    </message>
    <message>
        <source>Export to Spreadsheet</source>
        <translation>ส่งออกเป็นสเปรดชีต</translation>
    </message>
    <message>
        <source>There is no report to export.</source>
        <translation>ไม่มีรายงานให้ส่งออก</translation>
    </message>
    <message>
        <source>results</source>
        <translation>ผลการค้นหา</translation>
    </message>
    <message>
        <source>Save Results</source>
        <translation>บันทึกผลการค้นหา</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>หน้า</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>บรรทัด</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>ข้อความ</translation>
    </message>
    <message>
        <source>Page %1, Line %2</source>
        <translation>หน้า %1 บรรทัด %2</translation>
    </message>
    <message>
        <source>Place</source>
        <translation>ตำแหน่ง</translation>
    </message>
    <message>
        <source>Find All</source>
        <translation>ค้นหาทั้งหมด</translation>
    </message>
    <message>
        <source>Find All status</source>
        <translation>สถานะการค้นหาทั้งหมด</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>หยุด</translation>
    </message>
    <message>
        <source>Search Again</source>
        <translation>ค้นหาอีกครั้ง</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>คัดลอก</translation>
    </message>
    <message>
        <source>Save Results...</source>
        <translation>บันทึกผลการค้นหา...</translation>
    </message>
    <message>
        <source>Matches</source>
        <translation>รายการที่พบ</translation>
    </message>
    <message>
        <source>Stopped after %1 matches</source>
        <translation>หยุดเมื่อพบครบ %1 รายการ</translation>
    </message>
    <message>
        <source>The report has changed on disk: these results are from before the change</source>
        <translation>รายงานในดิสก์เปลี่ยนไปแล้ว ผลการค้นหานี้เป็นของรายงานก่อนการเปลี่ยนแปลง</translation>
    </message>
    <message>
        <source>1 match on 1 page</source>
        <translation>พบ 1 รายการ ใน 1 หน้า</translation>
    </message>
    <message>
        <source>%1 matches on 1 page</source>
        <translation>พบ %1 รายการ ใน 1 หน้า</translation>
    </message>
    <message>
        <source>%1 matches on %2 pages</source>
        <translation>พบ %1 รายการ ใน %2 หน้า</translation>
    </message>
    <message>
        <source>Line %1, Column %2</source>
        <translation>บรรทัด %1 คอลัมน์ %2</translation>
    </message>
    <message>
        <source>match %1 of %2</source>
        <translation>รายการที่ %1 จาก %2</translation>
    </message>
    <message>
        <source>Stop Saving</source>
        <translation>หยุดบันทึก</translation>
    </message>
    <message>
        <source>Saving %1 of %2 results to %3...</source>
        <translation>กำลังบันทึกผลลัพธ์ %1 จาก %2 รายการลง %3...</translation>
    </message>
    <message>
        <source>%1 was not saved</source>
        <translation>ไม่ได้บันทึก %1</translation>
    </message>
    <message>
        <source>Saving stopped; %1 was not written</source>
        <translation>หยุดการบันทึกแล้ว ไม่ได้เขียน %1</translation>
    </message>
    <message>
        <source>Saved %1 results to %2</source>
        <translation>บันทึกผลลัพธ์ %1 รายการลง %2 แล้ว</translation>
    </message>
    <message>
        <source>1 sheet</source>
        <translation>1 แผ่น</translation>
    </message>
    <message>
        <source>%1 sheets</source>
        <translation>%1 แผ่น</translation>
    </message>
    <message>
        <source>Printed pages %1 to %2; 1 line was wider than the sheet and continued on the next line: print in landscape or choose Options, Fit Page to Sheet.</source>
        <translation>พิมพ์หน้า %1 ถึง %2 แล้ว มี 1 บรรทัดที่กว้างเกินกระดาษและถูกพิมพ์ต่อในบรรทัดถัดไป: พิมพ์แนวนอน หรือเลือก ตัวเลือก &gt; พิมพ์พอดีแผ่น</translation>
    </message>
    <message>
        <source>Printed pages %1 to %2; %3 lines were wider than the sheet and continued on the next line: print in landscape or choose Options, Fit Page to Sheet.</source>
        <translation>พิมพ์หน้า %1 ถึง %2 แล้ว มี %3 บรรทัดที่กว้างเกินกระดาษและถูกพิมพ์ต่อในบรรทัดถัดไป: พิมพ์แนวนอน หรือเลือก ตัวเลือก &gt; พิมพ์พอดีแผ่น</translation>
    </message>
    <message>
        <source>Printed pages %1 to %2: %3 sent to the printer &quot;%4&quot; as job %5</source>
        <translation>พิมพ์หน้า %1 ถึง %2 แล้ว: ส่ง %3 ไปยังเครื่องพิมพ์ &quot;%4&quot; เป็นงานหมายเลข %5</translation>
    </message>
    <message>
        <source>Printed pages %1 to %2: %3 written to &quot;%4&quot;</source>
        <translation>พิมพ์หน้า %1 ถึง %2 แล้ว: เขียน %3 ลงใน &quot;%4&quot;</translation>
    </message>
    <message>
        <source>The print font &quot;%1&quot; has no Thai letters; &quot;%2&quot; printed them.</source>
        <translation>แบบอักษรสำหรับพิมพ์ &quot;%1&quot; ไม่มีอักษรไทย จึงพิมพ์อักษรไทยด้วย &quot;%2&quot;</translation>
    </message>
</context>
<context>
    <name>pimlai::ExportDialog</name>
    <message>
        <source>Text</source>
        <translation>ข้อความ</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>ตัวเลข</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>วันที่</translation>
    </message>
    <message>
        <source>Export to Spreadsheet</source>
        <translation>ส่งออกเป็นสเปรดชีต</translation>
    </message>
    <message>
        <source>P&amp;rofile:</source>
        <translation>โปรไฟล์ (&amp;R):</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>โปรไฟล์</translation>
    </message>
    <message>
        <source>&amp;Save Profile...</source>
        <translation>บันทึกโปรไฟล์ (&amp;S)...</translation>
    </message>
    <message>
        <source>Pre&amp;vious Page</source>
        <translation>หน้าก่อน (&amp;V)</translation>
    </message>
    <message>
        <source>&amp;Next Page</source>
        <translation>หน้าถัดไป (&amp;N)</translation>
    </message>
    <message>
        <source>Page and column boundaries</source>
        <translation>หน้ารายงานและเส้นแบ่งคอลัมน์</translation>
    </message>
    <message>
        <source>the lines shaped like the rows the columns were found from</source>
        <translation>บรรทัดที่มีรูปแบบเดียวกับแถวที่ใช้หาคอลัมน์</translation>
    </message>
    <message>
        <source>Record &amp;lines:</source>
        <translation>บรรทัดข้อมูล (&amp;L):</translation>
    </message>
    <message>
        <source>Record lines</source>
        <translation>บรรทัดข้อมูล</translation>
    </message>
    <message>
        <source>The first rows as they will be exported</source>
        <translation>แถวแรก ๆ ตามที่จะส่งออก</translation>
    </message>
    <message>
        <source>Click a column&apos;s header to rename it or choose its type</source>
        <translation>คลิกหัวคอลัมน์เพื่อเปลี่ยนชื่อหรือเลือกชนิด</translation>
    </message>
    <message>
        <source>Export progress</source>
        <translation>ความคืบหน้าการส่งออก</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ยกเลิก</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>ส่งออก (&amp;E)...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>ปิด</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2</source>
        <translation>อ่าน &quot;%1&quot; ไม่ได้: %2</translation>
    </message>
    <message>
        <source>Page %1 of %2</source>
        <translation>หน้า %1 จาก %2</translation>
    </message>
    <message>
        <source>Carried</source>
        <translation>ยกมา</translation>
    </message>
    <message>
        <source>Does not read as a %1</source>
        <translation>อ่านเป็น%1ไม่ได้</translation>
    </message>
    <message>
        <source>No line is a row: check the columns and &quot;Record lines&quot;.</source>
        <translation>ไม่มีบรรทัดใดเป็นแถว: ตรวจคอลัมน์และ &quot;บรรทัดข้อมูล&quot;</translation>
    </message>
    <message>
        <source>The first %1 rows.</source>
        <translation>%1 แถวแรก</translation>
    </message>
    <message>
        <source>%1 cell(s) did not read as their column&apos;s type (marked).</source>
        <translation>%1 ช่องอ่านเป็นชนิดของคอลัมน์ไม่ได้ (มีเครื่องหมาย)</translation>
    </message>
    <message>
        <source>A column needs a name of its own, without a comma or a colon.</source>
        <translation>คอลัมน์ต้องมีชื่อที่ไม่ซ้ำกับคอลัมน์อื่น และไม่มีจุลภาคหรือทวิภาค</translation>
    </message>
    <message>
        <source>&amp;Rename...</source>
        <translation>เปลี่ยนชื่อ (&amp;R)...</translation>
    </message>
    <message>
        <source>Column name</source>
        <translation>ชื่อคอลัมน์</translation>
    </message>
    <message>
        <source>(columns found from the report)</source>
        <translation>(คอลัมน์ที่หาได้จากรายงาน)</translation>
    </message>
    <message>
        <source>Profile &quot;%1&quot; finds no columns in this report.</source>
        <translation>โปรไฟล์ &quot;%1&quot; หาคอลัมน์ในรายงานนี้ไม่พบ</translation>
    </message>
    <message>
        <source>Profile &quot;%1&quot; was chosen: its match= fits this report.</source>
        <translation>เลือกโปรไฟล์ &quot;%1&quot; ให้แล้ว: match= ของโปรไฟล์ตรงกับรายงานนี้</translation>
    </message>
    <message>
        <source>Profile &quot;%1&quot;.</source>
        <translation>โปรไฟล์ &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Bad profile &quot;%1&quot;: %2: %3.</source>
        <translation>โปรไฟล์ &quot;%1&quot; ใช้ไม่ได้: %2: %3</translation>
    </message>
    <message>
        <source>Save Profile</source>
        <translation>บันทึกโปรไฟล์</translation>
    </message>
    <message>
        <source>Profile name</source>
        <translation>ชื่อโปรไฟล์</translation>
    </message>
    <message>
        <source>Match</source>
        <translation>รูปแบบที่ตรงกับรายงาน</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>ชื่อ (&amp;N):</translation>
    </message>
    <message>
        <source>&amp;Match (a pattern on the first lines):</source>
        <translation>รูปแบบที่ตรงกับบรรทัดแรก ๆ (&amp;M):</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ตกลง</translation>
    </message>
    <message>
        <source>A profile needs a name, without a slash.</source>
        <translation>โปรไฟล์ต้องมีชื่อ และไม่มีเครื่องหมายทับ</translation>
    </message>
    <message>
        <source>Give &quot;Record lines&quot; first: a profile with columns of its own needs the pattern of its rows.</source>
        <translation>ใส่ &quot;บรรทัดข้อมูล&quot; ก่อน: โปรไฟล์ที่กำหนดคอลัมน์เองต้องมีรูปแบบของแถว</translation>
    </message>
    <message>
        <source>Match: %1</source>
        <translation>รูปแบบที่ตรงกับรายงาน: %1</translation>
    </message>
    <message>
        <source>Replace the profile &quot;%1&quot;?</source>
        <translation>แทนที่โปรไฟล์ &quot;%1&quot; หรือไม่?</translation>
    </message>
    <message>
        <source>Profile &quot;%1&quot; saved in %2.</source>
        <translation>บันทึกโปรไฟล์ &quot;%1&quot; ไว้ที่ %2 แล้ว</translation>
    </message>
    <message>
        <source>Exporting to %1...</source>
        <translation>กำลังส่งออกไปที่ %1...</translation>
    </message>
    <message>
        <source>Export cancelled; nothing was written.</source>
        <translation>ยกเลิกการส่งออกแล้ว ไม่ได้เขียนไฟล์ใด</translation>
    </message>
    <message>
        <source>Export failed; %1 was not written.</source>
        <translation>ส่งออกไม่สำเร็จ ไม่ได้เขียน %1</translation>
    </message>
    <message>
        <source>Exported %1 rows to %2</source>
        <translation>ส่งออก %1 แถวไปที่ %2 แล้ว</translation>
    </message>
    <message>
        <source>in %1 sheets</source>
        <translation>ใน %1 แผ่นงาน</translation>
    </message>
    <message>
        <source>%1 cell(s) did not read as their type and were kept as text</source>
        <translation>%1 ช่องอ่านเป็นชนิดของคอลัมน์ไม่ได้ จึงเก็บเป็นข้อความ</translation>
    </message>
    <message>
        <source>No line of the pages chosen is a row (see &quot;Record lines&quot;); nothing was written.</source>
        <translation>ไม่มีบรรทัดใดในหน้าที่เลือกเป็นแถว (ดู &quot;บรรทัดข้อมูล&quot;) จึงไม่ได้เขียนไฟล์</translation>
    </message>
    <message>
        <source>The report changed while it was exported.</source>
        <translation>รายงานเปลี่ยนไประหว่างการส่งออก</translation>
    </message>
    <message>
        <source>Cannot write to %1: %2.</source>
        <translation>เขียน %1 ไม่ได้: %2</translation>
    </message>
    <message>
        <source>&amp;Carry Line...</source>
        <translation>ยกบรรทัดลงมา (&amp;C)...</translation>
    </message>
    <message>
        <source>Carry the rest of the caret&apos;s line, from the caret on, to every row below it (a heading printed once above its rows)</source>
        <translation>ยกข้อความในบรรทัดของเคอร์เซอร์ ตั้งแต่เคอร์เซอร์ไป ลงไปทุกแถวข้างล่าง (หัวข้อที่พิมพ์ครั้งเดียวเหนือแถวของมัน)</translation>
    </message>
    <message>
        <source>Re&amp;move Carried Column</source>
        <translation>ลบคอลัมน์ที่ยกมา (&amp;M)</translation>
    </message>
    <message>
        <source>Carry Line</source>
        <translation>ยกบรรทัดลงมา</translation>
    </message>
    <message>
        <source>Carried column name</source>
        <translation>ชื่อคอลัมน์ที่ยกมา</translation>
    </message>
    <message>
        <source>Carried line pattern</source>
        <translation>รูปแบบของบรรทัดที่ยกมา</translation>
    </message>
    <message>
        <source>&amp;Pattern (its group is carried):</source>
        <translation>รูปแบบ (กลุ่มในวงเล็บคือส่วนที่ยกมา) (&amp;P):</translation>
    </message>
    <message>
        <source>A carried column needs a name of its own.</source>
        <translation>คอลัมน์ที่ยกมาต้องมีชื่อที่ไม่ซ้ำกับคอลัมน์อื่น</translation>
    </message>
    <message>
        <source>The pattern needs a group ( ) to carry.</source>
        <translation>รูปแบบต้องมีกลุ่ม ( ) ที่จะยกมา</translation>
    </message>
    <message>
        <source>Pattern: %1</source>
        <translation>รูปแบบ: %1</translation>
    </message>
    <message>
        <source>Bad profile &quot;%1&quot;: compensation: give none, 1, 2 or 3.</source>
        <translation>โปรไฟล์ &quot;%1&quot; ใช้ไม่ได้: compensation: ใส่ none, 1, 2 หรือ 3</translation>
    </message>
    <message>
        <source>It reads reports as %1: choose that in View &gt; Encoding to export as pimlai-print does.</source>
        <translation>โปรไฟล์นี้อ่านรายงานเป็น %1: เลือกรหัสนี้ในเมนู มุมมอง &gt; การเข้ารหัส เพื่อให้ส่งออกได้เหมือน pimlai-print</translation>
    </message>
    <message>
        <source>Finding the columns...</source>
        <translation>กำลังหาคอลัมน์...</translation>
    </message>
    <message>
        <source>Passed over, as they cannot be read or are bad: %1.</source>
        <translation>ข้ามโปรไฟล์ที่อ่านไม่ได้หรือไม่ถูกต้อง: %1</translation>
    </message>
    <message>
        <source>Carried column &quot;%1&quot;</source>
        <translation>คอลัมน์ที่ยกมา &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1: the pattern reached %2 at page:line %3:%4, where it can neither match nor fail.</source>
        <translation>%1: รูปแบบถึง %2 ที่ หน้า:บรรทัด %3:%4 ซึ่งบอกไม่ได้ว่าตรงหรือไม่ตรง</translation>
    </message>
    <message>
        <source>%1 value(s) ran over their column&apos;s range (first at page:line %2), kept whole unless another column takes a part</source>
        <translation>%1 ค่าล้นช่วงคอลัมน์ของตน (ที่แรกที่ หน้า:บรรทัด %2) เก็บไว้ทั้งค่า เว้นแต่คอลัมน์อื่นมีส่วนหนึ่งของค่านั้น</translation>
    </message>
</context>
<context>
    <name>pimlai::FindBar</name>
    <message>
        <source>Find</source>
        <translation>ค้นหา</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>ค้นหา:</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>ถัดไป</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>ก่อนหน้า</translation>
    </message>
    <message>
        <source>Match case</source>
        <translation>ตรงตามตัวพิมพ์ใหญ่-เล็ก</translation>
    </message>
    <message>
        <source>Find message</source>
        <translation>ข้อความของการค้นหา</translation>
    </message>
    <message>
        <source>Find All</source>
        <translation>ค้นหาทั้งหมด</translation>
    </message>
    <message>
        <source>Regular expression</source>
        <translation>นิพจน์ปกติ</translation>
    </message>
    <message>
        <source>Whole words</source>
        <translation>ทั้งคำ</translation>
    </message>
</context>
<context>
    <name>pimlai::FontDialog</name>
    <message>
        <source>&amp;Bold</source>
        <translation>ตัวหนา (&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Italic</source>
        <translation>ตัวเอียง (&amp;I)</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>แบบอักษร</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>ขนาด</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>ตัวอย่าง</translation>
    </message>
    <message>
        <source>Fixed-pitch fonts with Thai letters</source>
        <translation>แบบอักษรความกว้างคงที่ที่มีอักษรไทย</translation>
    </message>
    <message>
        <source>Other fixed-pitch fonts</source>
        <translation>แบบอักษรความกว้างคงที่อื่น ๆ</translation>
    </message>
    <message>
        <source>Show &amp;all fonts</source>
        <translation>แสดงแบบอักษรทั้งหมด (&amp;A)</translation>
    </message>
    <message>
        <source>Proportional fonts: a report&apos;s columns will not line up</source>
        <translation>แบบอักษรความกว้างไม่คงที่: คอลัมน์ของรายงานจะไม่ตรงกัน</translation>
    </message>
    <message>
        <source> pt</source>
        <translation> pt</translation>
    </message>
    <message>
        <source>&amp;Font:</source>
        <translation>แบบอักษร (&amp;F):</translation>
    </message>
    <message>
        <source>&amp;Size:</source>
        <translation>ขนาด (&amp;S):</translation>
    </message>
    <message>
        <source>Style:</source>
        <translation>ลักษณะ:</translation>
    </message>
    <message>
        <source>Sa&amp;mple:</source>
        <translation>ตัวอย่าง (&amp;M):</translation>
    </message>
</context>
<context>
    <name>pimlai::GoToPageDialog</name>
    <message>
        <source>Go to Page</source>
        <translation>ไปที่หน้า</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>หน้า</translation>
    </message>
    <message>
        <source>Page number from 1 to %1</source>
        <translation>หมายเลขหน้าตั้งแต่ 1 ถึง %1</translation>
    </message>
    <message>
        <source>&amp;Page (1 to %1):</source>
        <translation>หน้า (1 ถึง %1) (&amp;P):</translation>
    </message>
</context>
<context>
    <name>pimlai::PageColumnsView</name>
    <message>
        <source>Boundary after column %1</source>
        <translation>เส้นแบ่งหลังคอลัมน์ %1</translation>
    </message>
    <message>
        <source>Boundary moved to after column %1</source>
        <translation>ย้ายเส้นแบ่งไปหลังคอลัมน์ %1 แล้ว</translation>
    </message>
    <message>
        <source>Boundary added after column %1</source>
        <translation>เพิ่มเส้นแบ่งหลังคอลัมน์ %1 แล้ว</translation>
    </message>
    <message>
        <source>Boundary after column %1 removed</source>
        <translation>ลบเส้นแบ่งหลังคอลัมน์ %1 แล้ว</translation>
    </message>
    <message>
        <source>Line %1, Column %2</source>
        <translation>บรรทัด %1 คอลัมน์ %2</translation>
    </message>
</context>
<context>
    <name>pimlai::PrintPreview</name>
    <message>
        <source>Print Preview</source>
        <translation>ตัวอย่างก่อนพิมพ์</translation>
    </message>
    <message>
        <source>One Sheet</source>
        <translation>ทีละแผ่น</translation>
    </message>
    <message>
        <source>Two Sheets</source>
        <translation>สองแผ่นคู่กัน</translation>
    </message>
    <message>
        <source>Sheet Width</source>
        <translation>พอดีความกว้างแผ่น</translation>
    </message>
    <message>
        <source>Whole Sheet</source>
        <translation>ทั้งแผ่น</translation>
    </message>
    <message>
        <source>Sheets</source>
        <translation>แผ่นที่จะพิมพ์</translation>
    </message>
    <message>
        <source>More toolbar controls</source>
        <translation>ปุ่มอื่นในแถบเครื่องมือ</translation>
    </message>
    <message>
        <source>S&amp;heet:</source>
        <translation>แผ่นที่ (&amp;H):</translation>
    </message>
    <message>
        <source>Sheet number</source>
        <translation>หมายเลขแผ่น</translation>
    </message>
    <message>
        <source>Preview toolbar</source>
        <translation>แถบเครื่องมือตัวอย่างก่อนพิมพ์</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>พิมพ์...</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>ขยาย</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>ย่อ</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>แนวนอน</translation>
    </message>
    <message>
        <source>Fit Page to Sheet</source>
        <translation>พิมพ์พอดีแผ่น</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>พิมพ์ (&amp;P)...</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>ปิด (&amp;C)</translation>
    </message>
    <message>
        <source>Sheet %1 of %2; the rest cannot be read: %3</source>
        <translation>แผ่นที่ %1 จาก %2 ส่วนที่เหลืออ่านไม่ได้: %3</translation>
    </message>
    <message>
        <source>Sheet %1 of %2</source>
        <translation>แผ่นที่ %1 จาก %2</translation>
    </message>
    <message>
        <source>Sheet %1 of %2 or more (counting)</source>
        <translation>แผ่นที่ %1 จาก %2 หรือมากกว่า (กำลังนับ)</translation>
    </message>
</context>
<context>
    <name>pimlai::ReportView</name>
    <message>
        <source>Report page</source>
        <translation>หน้ารายงาน</translation>
    </message>
</context>
<context>
    <name>pimlai::ResultsSaveJob</name>
    <message>
        <source>Cannot write to %1: %2.</source>
        <translation>เขียนลง %1 ไม่ได้: %2</translation>
    </message>
</context>
<context>
    <name>pimlai::SaveReportDialog</name>
    <message>
        <source>Text, UTF-8 (*.txt)</source>
        <translation>ข้อความ UTF-8 (*.txt)</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>บันทึกเป็น</translation>
    </message>
    <message>
        <source>&amp;All pages</source>
        <translation>ทุกหน้า (&amp;A)</translation>
    </message>
    <message>
        <source>Page on &amp;display</source>
        <translation>หน้าที่แสดงอยู่ (&amp;D)</translation>
    </message>
    <message>
        <source>Pa&amp;ges</source>
        <translation>หน้า (&amp;G)</translation>
    </message>
    <message>
        <source>From page</source>
        <translation>จากหน้า</translation>
    </message>
    <message>
        <source>To page</source>
        <translation>ถึงหน้า</translation>
    </message>
    <message>
        <source>to</source>
        <translation>ถึง</translation>
    </message>
    <message>
        <source>Pages:</source>
        <translation>หน้า:</translation>
    </message>
    <message>
        <source>Excel workbook (*.xlsx)</source>
        <translation>สมุดงานสเปรดชีต (*.xlsx)</translation>
    </message>
    <message>
        <source>CSV, comma-separated, UTF-8 (*.csv)</source>
        <translation>ข้อความคั่นด้วยจุลภาค UTF-8 (*.csv)</translation>
    </message>
</context>
<context>
    <name>pimlai::SheetView</name>
    <message>
        <source>Sheets</source>
        <translation>แผ่นกระดาษ</translation>
    </message>
</context>
</TS>

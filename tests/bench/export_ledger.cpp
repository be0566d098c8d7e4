// The ledger of the export benchmark, and the baseline it is measured against.
//   export_ledger report FILE ROWS   a code page 874 ledger listing of ROWS records: pages of 50,
//                                    a branch heading every 500, Thai names full of marks, Buddhist
//                                    Era dates, the three forms of negative amounts
//   export_ledger xlsx FILE ROWS     the very cells an export of that ledger writes (branch, code,
//                                    name, date, debit, credit), written by libxlsxwriter alone in
//                                    its constant-memory mode with the same formats and sheets,
//                                    without reading any report
#include "report/encoding.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr long kRowsPerPage = 50;
// A multiple of kRowsPerPage, so a new branch starts at the top of a page.
constexpr long kRowsPerBranch = 500;
// An xlsx sheet holds 1,048,576 rows; row 0 carries the headings, which leaves rows 1 to 1,048,575
// for records.
constexpr long kSheetRows = 1048575;

const char* const kNames[] = { "สมศักดิ์ ทองคำ", "นิ่มนวล ผู้ใหญ่", "ฤทธิ์ ศักดิ์สิทธิ์", "กิ่งแก้ว มีสุข", "Anne Smith",
    "ปิ่น จันทร์เพ็ญ", "ชัยวัฒน์ ทรัพย์มาก", "เพ็ญศรี นิลสุวรรณ" };
const char* const kBranches[] = { "กรุงเทพ", "เชียงใหม่", "ขอนแก่น", "ภูเก็ต" };

// Holds each amount and date twice: as text for the listing, and as a number for the workbook.
// Only one of debit and credit is filled; the other stays empty with its flag false.
struct Record {
    std::string branch, code, name, date, debit, credit; // as printed
    double debitValue = 0, creditValue = 0;
    bool hasDebit = false, hasCredit = false;
    double day = 0; // spreadsheet day of the date
};

// Days since 1 January 1970 in the Gregorian calendar, for years from 1 on. Years are counted from
// March, so the leap day comes last and month lengths follow one formula. 1 January 1970 becomes
// year 1969, era 4, yoe 369, doy 306: 719468 days before the final subtraction, so 0.
long daysFromCivil(long y, long m, long d)
{
    y -= m <= 2;
    const long era = y / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

// Takes an amount that is not negative; record() adds the sign afterwards. 1234567 gives
// "12,345.67": the comma goes in where the digits left are a multiple of three.
std::string grouped(long cents)
{
    const std::string digits = std::to_string(cents / 100);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    char tail[8];
    std::snprintf(tail, sizeof tail, ".%02ld", cents % 100);
    return text + tail;
}

// Depends on nothing but i, so both modes produce the same ledger without sharing a file.
Record record(long i)
{
    Record r;
    r.branch = kBranches[(i / kRowsPerBranch) % 4];
    char code[16];
    std::snprintf(code, sizeof code, "%05ld", i % 100000);
    r.code = code;
    r.name = kNames[i % 8];
    // Days stop at 28, so every month has them. Record 30 is dated 03/02/2566.
    const long day = 1 + i % 28, month = 1 + i / 28 % 12, year = 2566 + i % 2;
    char date[16];
    std::snprintf(date, sizeof date, "%02ld/%02ld/%ld", day, month, year);
    r.date = date;
    // The Buddhist Era runs 543 years ahead, so 2566 is 2023. Counting from 30 December 1899
    // matches spreadsheet day numbers for these dates.
    r.day
        = static_cast<double>(daysFromCivil(year - 543, month, day) - daysFromCivil(1899, 12, 30));
    const long cents = 1 + (i * 7919) % 10000000;
    const double value = static_cast<double>(cents) / 100.0;
    const std::string amount = grouped(cents);
    // Even records are debits, odd ones credits. With the switch below, record 1 has 7920 cents
    // and prints "(79.20)" as a credit of -79.20; only every fourth record, from 0, is positive.
    std::string& printed = i % 2 == 0 ? r.debit : r.credit;
    switch (i % 4) {
    case 0:
        printed.append(amount);
        break;
    case 1:
        printed.append(1, '(').append(amount).append(1, ')');
        break;
    case 2:
        printed.append(amount).append(1, '-');
        break;
    default:
        printed.append(1, '-').append(amount);
    }
    (i % 2 == 0 ? r.hasDebit : r.hasCredit) = true;
    (i % 2 == 0 ? r.debitValue : r.creditValue) = i % 4 == 0 ? value : -value;
    return r;
}

// Padded by characters, marks included, as the ledger's own program pads.
std::string field(const std::string& utf8, std::size_t width, bool right = false)
{
    // Encoded before measuring, because code page 874 has one byte per character while Thai in
    // UTF-8 takes three. Text wider than the field is kept whole, and width 0 just encodes.
    const std::string bytes = pimlai::encodeText(utf8, pimlai::ReportEncoding::Cp874);
    const std::string pad(bytes.size() < width ? width - bytes.size() : 0, ' ');
    return right ? pad + bytes : bytes + pad;
}

int writeReport(const char* file, long rows)
{
    std::FILE* out = std::fopen(file, "wb");
    if (!out)
        return 1;
    std::string text;
    for (long i = 0; i < rows; ++i) {
        // The form feed goes before every page but the first, so the file does not end with one.
        if (i % kRowsPerPage == 0) {
            if (i > 0)
                text += "\f";
            text += field("บริษัท ตัวอย่าง จำกัด   สมุดบัญชีแยกประเภท", 70) + field("หน้า ", 0)
                + std::to_string(i / kRowsPerPage + 1) + "\r\n\r\n";
            text += field("รหัส", 7) + field("ชื่อ", 22) + field("วันที่", 12) + field("เดบิต", 14, true)
                + field("เครดิต", 14, true) + "\r\n";
        }
        const Record r = record(i);
        // Pages that continue a branch repeat its heading too.
        if (i % kRowsPerBranch == 0 || i % kRowsPerPage == 0)
            text += field("สาขา: " + r.branch, 0) + "\r\n";
        text += field(r.code, 7) + field(r.name, 22) + field(r.date, 12) + field(r.debit, 14, true)
            + field(r.credit, 14, true);
        // Drops the padding of an empty credit column; the record's code stops the loop.
        while (text.back() == ' ')
            text.pop_back();
        text += "\r\n";
        // Written out past 1 MiB, so memory does not grow with the number of rows.
        if (text.size() > (1 << 20)) {
            std::fwrite(text.data(), 1, text.size(), out);
            text.clear();
        }
    }
    std::fwrite(text.data(), 1, text.size(), out);
    return std::fclose(out) == 0 ? 0 : 1;
}

int writeXlsx(const char* file, long rows)
{
    lxw_workbook_options options {};
    // In this mode the library keeps only the current row, so cells must be written in rising row
    // order, headings first.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(file, &options);
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* number = workbook_add_format(workbook);
    format_set_num_format(number, "#,##0.00");
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "dd/mm/yyyy");
    const char* names[] = { "branch", "code", "name", "date", "debit", "credit" };
    lxw_worksheet* sheet = nullptr;
    // Starts past the limit so that the first record opens the first sheet.
    long row = kSheetRows + 1;
    for (long i = 0, sheets = 0; i < rows; ++i, ++row) {
        if (row > kSheetRows) {
            sheet = workbook_add_worksheet(workbook,
                ++sheets == 1 ? "ledger" : ("ledger (" + std::to_string(sheets) + ")").c_str());
            for (lxw_col_t c = 0; c < 6; ++c)
                worksheet_write_string(sheet, 0, c, names[c], bold);
            worksheet_freeze_panes(sheet, 1, 0);
            row = 1;
        }
        const Record r = record(i);
        const auto at = static_cast<lxw_row_t>(row);
        worksheet_write_string(sheet, at, 0, r.branch.c_str(), nullptr);
        worksheet_write_string(sheet, at, 1, r.code.c_str(), nullptr);
        worksheet_write_string(sheet, at, 2, r.name.c_str(), nullptr);
        worksheet_write_number(sheet, at, 3, r.day, date);
        if (r.hasDebit)
            worksheet_write_number(sheet, at, 4, r.debitValue, number);
        if (r.hasCredit)
            worksheet_write_number(sheet, at, 5, r.creditValue, number);
    }
    // Closing writes the file and frees the workbook with its sheets and formats.
    return workbook_close(workbook) == LXW_NO_ERROR ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4 || (std::strcmp(argv[1], "report") != 0 && std::strcmp(argv[1], "xlsx") != 0)) {
        std::fprintf(stderr, "usage: export_ledger report|xlsx FILE ROWS\n");
        return 2;
    }
    const long rows = std::atol(argv[3]);
    return std::strcmp(argv[1], "report") == 0 ? writeReport(argv[2], rows)
                                               : writeXlsx(argv[2], rows);
}

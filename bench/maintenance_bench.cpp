// Backup and import at size.
//  1. Backup of a 200 MB data file against a plain copy of it into the same folder (read, write,
//     fsync): the median of five runs each, and their ratio. Target: at most 1.5.
//  2. Import of 100 000 member rows from an .xlsx workbook (13 columns), from the confirmation to
//     the closing message: the read and check of every row, then the write in one transaction.
//     Target: at most 10 s.
// Usage: maintenance_bench [megabytes] [rows]

#include "BenchSupport.h"

#include "maintenance/DataFileCopy.h"
#include "maintenance/WorkbookImport.h"
#include "store/DbAccess.h"
#include "workbook/WorkbookReader.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

void plainCopy(const QString& from, const QString& to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY);
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Each read takes up to one mebibyte; the loop ends when read returns 0 at end of file or a
    // negative value on error. A write that writes fewer bytes than were read ends the bench with
    // abort, and fsync makes the copy reach the disk before it is timed as done.
    std::vector<char> buffer(1 << 20);
    for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;)
        if (::write(out, buffer.data(), size_t(n)) != n)
            std::abort();
    ::fsync(out);
    ::close(out);
    ::close(in);
}

// Writes a file of the given number of mebibytes, then times a plain copy and the backup of it
// five times each and prints both medians and the ratio of backup to plain copy.
void benchBackup(int megabytes)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("tolv6.mdb");
    {
        QFile f(source);
        f.open(QIODevice::WriteOnly);
        // The block is filled with random bytes once; before each write, byte i mod 1 048 576 is
        // set to i, so for example the third write has byte 2 set to 2.
        QByteArray block(1 << 20, '\0');
        for (char& c : block)
            c = char(QRandomGenerator::global()->bounded(256));
        for (int i = 0; i < megabytes; ++i) {
            block[i % block.size()] = char(i);
            f.write(block);
        }
    }
    // Milliseconds per run, one entry per run in each vector.
    std::vector<double> plain, backup;
    // Each run replaces the file the run before wrote, in turn first and second.
    for (int run = 0; run < 5; ++run) {
        auto copy = [&] { plain.push_back(bench::timeMs([&] { plainCopy(source, dir.filePath("plain.mdb")); })); };
        auto back = [&] {
            backup.push_back(bench::timeMs([&] { ms::DataFileCopy::backup(source, dir.filePath("backup.mdb")); }));
        };
        // Runs 0, 2 and 4 copy first and runs 1 and 3 back up first, so each order is timed.
        if (run % 2) {
            back();
            copy();
        } else {
            copy();
            back();
        }
    }
    // The ratio is above 1 when the backup is slower, for example 300 ms against 240 ms gives
    // 1.25.
    const double p = bench::median(plain), b = bench::median(backup);
    std::printf("backup of %d MB: plain copy %.0f ms, backup %.0f ms, ratio %.2f (target <= 1.5)\n", megabytes, p,
                b, b / p);
}

// Writes a 13-column member workbook, times the sheet read alone, then a full read and write, then
// the same import a second time over the store the first one filled.
void benchImport(int rows)
{
    bench::BenchFile file;
    const QString book = file.dir.filePath("members.xlsx");
    {
        lxw_workbook_options options{};
        // In constant-memory mode rows must be written in increasing row order, as the loops below
        // do.
        options.constant_memory = LXW_TRUE;
        lxw_workbook* wb = workbook_new_opt(QFile::encodeName(book).constData(), &options);
        lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "yyyy-mm-dd");
        const char* head[] = {"用户编码", "用户名称", "会员简称", "会员性别", "会员生日", "身份证号", "工作单位",
                              "通信地址", "电话", "电子信箱", "入会时间", "邮政编码", "补充说明"};
        // Row 0 holds the column titles; data rows run from 1 to rows.
        for (int c = 0; c < 13; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), head[c], nullptr);
        for (int r = 1; r <= rows; ++r) {
            // Codes are M and seven zero-padded digits, for example M0000042 for row 42.
            const QByteArray code = QStringLiteral("M%1").arg(r, 7, 10, QChar(u'0')).toUtf8();
            // Names repeat every 100 000 rows: row 100 000 gets 会员0 and row 100 001 gets 会员1
            // again.
            const QByteArray name = QStringLiteral("会员%1").arg(r % 100000).toUtf8();
            // The day stays within 1 to 28, so every month gives a valid date; row 1 is born
            // 1951-02-02 and joins 2001-02-02.
            lxw_datetime birthday = {1950 + r % 50, 1 + r % 12, 1 + r % 28, 0, 0, 0};
            lxw_datetime joined = {2000 + r % 24, 1 + r % 12, 1 + r % 28, 0, 0, 0};
            worksheet_write_string(ws, lxw_row_t(r), 0, code.constData(), nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 1, name.constData(), nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 2, "hy", nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 3, r % 2 ? "男" : "女", nullptr);
            worksheet_write_datetime(ws, lxw_row_t(r), 4, &birthday, date);
            worksheet_write_string(ws, lxw_row_t(r), 5, "110101199005060011", nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 6, "东方贸易有限公司", nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 7, "北京市东城区东直门南大街1号", nullptr);
            // The phone is written as a number, not text, for example 13800000001 for row 1.
            worksheet_write_number(ws, lxw_row_t(r), 8, 13800000000.0 + r, nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 9, "member@example.com", nullptr);
            worksheet_write_datetime(ws, lxw_row_t(r), 10, &joined, date);
            worksheet_write_string(ws, lxw_row_t(r), 11, "100010", nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 12, "常客", nullptr);
        }
        // The workbook is written to disk on close; a failure ends the bench.
        if (workbook_close(wb) != LXW_NO_ERROR)
            std::abort();
    }
    // The reader alone with a callback that accepts every row and keeps nothing: the share of the
    // import's read step taken by parsing the sheet.
    const double sheetMs = bench::timeMs([&] {
        ms::WorkbookReader::readActiveSheet(book, 13, [](int, const ms::WorkbookRow&) { return true; });
    });
    ms::ImportResult result;
    double readMs = 0;
    // The total spans reading, opening the store, the write in one transaction and closing.
    const double total = bench::timeMs([&] {
        ms::WorkbookImport import(ms::ImportMode::Members);
        readMs = bench::timeMs([&] { import.read(book); });
        ms::dao::Database db = ms::OpenDb();
        result = import.write(db);
        db.close();
    });
    // The same workbook again: every code is stored, every row is reported.
    ms::ImportResult again;
    const double repeated = bench::timeMs([&] {
        ms::WorkbookImport import(ms::ImportMode::Members);
        import.read(book);
        ms::dao::Database db = ms::OpenDb();
        again = import.write(db);
        db.close();
    });
    std::printf("the same import again: %.2f s, %d added, %zu reported\n", repeated / 1000, again.added,
                again.skipped.size());
    std::printf("import of %d members from .xlsx (%lld bytes): %.2f s (read and check %.2f s, of which the sheet "
                "alone %.2f s), %d added, %zu skipped (target <= 10 s)\n",
                rows, QFileInfo(book).size(), total / 1000, readMs / 1000, sheetMs / 1000, result.added,
                result.skipped.size());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // An argument that is not a number gives 0 from atoi.
    benchBackup(argc > 1 ? std::atoi(argv[1]) : 200);
    benchImport(argc > 2 ? std::atoi(argv[2]) : 100000);
    return 0;
}

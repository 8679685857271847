// The import of 200 000 members (13 columns) from an .xlsx workbook as a spreadsheet program
// saves it (its texts in the shared string table) and from an .ods one, each in a process of its
// own: the time to read and check the rows and to write them in one transaction, the longest
// stretch in which the window's events could not run (between two calls of the import's pump,
// from the start of the read to the end of the write), and the peak memory over what the process
// held before the import, after the read and after the write. Targets: no gap over 0.5 s, a few
// hundred bytes a row.
//
// Against the code before (its import with the rows written without a turn of the events, each
// row a vector of variants, the shared strings a QString each), one run after the other on the
// same loaded machine, 200 000 rows; the times vary with the load, the gaps and the memory do not:
//   .xlsx before: read 9.8 s, write 4.1 s, longest gap 4.07 s, +185 MB after the read (970 B a row), +229 MB
//         after:  read 9.6 s, write 4.9 s, longest gap 0.11 s, +79 MB after the read (417 B a row), +112 MB
//   .ods  before: read 13.7 s, write 5.2 s, longest gap 5.21 s, +216 MB after the read (1133 B a row), +276 MB
//         after:  read 12.4 s, write 5.7 s, longest gap 0.11 s, +51 MB after the read (267 B a row), +112 MB
// Usage: import_bench [rows]

#include "BenchSupport.h"

#include "core/RuntimeError.h"
#include "maintenance/WorkbookImport.h"
#include "store/DbAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>
#include <zip.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>

namespace {

using namespace std::chrono;

// The processor time of the process, all its threads.
double cpuSeconds()
{
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct Member
{
    QByteArray code, name, sex, id, company, address, mail, postcode, remark;
    int birthYear, birthMonth, birthDay, joinYear, joinMonth, joinDay;
    double phone;
};

Member member(int r)
{
    Member m;
    m.code = QStringLiteral("M%1").arg(r, 7, 10, QChar(u'0')).toUtf8();
    m.name = QStringLiteral("会员%1").arg(r % 100000).toUtf8();
    m.sex = r % 2 ? "男" : "女";
    m.id = QStringLiteral("1101011990%1").arg(r, 8, 10, QChar(u'0')).toUtf8();
    m.company = QStringLiteral("东方贸易有限公司%1").arg(r % 500).toUtf8();
    m.address = QStringLiteral("北京市东城区东直门南大街%1号").arg(r % 3000).toUtf8();
    m.mail = QStringLiteral("member%1@example.com").arg(r).toUtf8();
    m.postcode = QByteArray::number(100000 + r % 900);
    m.remark = r % 3 ? "常客" : "";
    m.birthYear = 1950 + r % 50;
    m.birthMonth = 1 + r % 12;
    m.birthDay = 1 + r % 28;
    m.joinYear = 2000 + r % 24;
    m.joinMonth = 1 + (r / 12) % 12;
    m.joinDay = 1 + (r / 7) % 28;
    m.phone = 13800000000.0 + r;
    return m;
}

const char* const kHead[] = {"用户编码", "用户名称", "会员简称", "会员性别", "会员生日", "身份证号", "工作单位",
                             "通信地址", "电话", "电子信箱", "入会时间", "邮政编码", "补充说明"};

void writeXlsx(const QString& path, int rows)
{
    // Not in constant memory: the texts go into the shared string table, as a spreadsheet program
    // saves them.
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Sheet1");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int c = 0; c < 13; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), kHead[c], nullptr);
    for (int r = 1; r <= rows; ++r) {
        const Member m = member(r);
        lxw_datetime birthday = {m.birthYear, m.birthMonth, m.birthDay, 0, 0, 0};
        lxw_datetime joined = {m.joinYear, m.joinMonth, m.joinDay, 0, 0, 0};
        const auto row = lxw_row_t(r);
        worksheet_write_string(ws, row, 0, m.code.constData(), nullptr);
        worksheet_write_string(ws, row, 1, m.name.constData(), nullptr);
        worksheet_write_string(ws, row, 2, "hy", nullptr);
        worksheet_write_string(ws, row, 3, m.sex.constData(), nullptr);
        worksheet_write_datetime(ws, row, 4, &birthday, date);
        worksheet_write_string(ws, row, 5, m.id.constData(), nullptr);
        worksheet_write_string(ws, row, 6, m.company.constData(), nullptr);
        worksheet_write_string(ws, row, 7, m.address.constData(), nullptr);
        worksheet_write_number(ws, row, 8, m.phone, nullptr);
        worksheet_write_string(ws, row, 9, m.mail.constData(), nullptr);
        worksheet_write_datetime(ws, row, 10, &joined, date);
        worksheet_write_string(ws, row, 11, m.postcode.constData(), nullptr);
        if (!m.remark.isEmpty())
            worksheet_write_string(ws, row, 12, m.remark.constData(), nullptr);
    }
    if (workbook_close(wb) != LXW_NO_ERROR)
        std::abort();
}

QByteArray odsText(const QByteArray& text)
{
    return "<table:table-cell office:value-type=\"string\"><text:p>" + text
           + "</text:p></table:table-cell>";
}

QByteArray odsDate(int y, int m, int d)
{
    const QByteArray iso = QDate(y, m, d).toString(Qt::ISODate).toLatin1();
    return "<table:table-cell office:value-type=\"date\" office:date-value=\"" + iso
           + "\"><text:p>" + iso + "</text:p></table:table-cell>";
}

void addPart(zipFile zip, const char* name, const QByteArray& content, bool stored = false)
{
    zip_fileinfo info{};
    if (zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                              stored ? 0 : Z_DEFAULT_COMPRESSION, 1)
            != ZIP_OK
        || zipWriteInFileInZip(zip, content.constData(), unsigned(content.size())) != ZIP_OK
        || zipCloseFileInZip(zip) != ZIP_OK)
        std::abort();
}

// As the office suite saves a sheet: its trailing empty rows repeated to the sheet's end.
void writeOds(const QString& path, int rows)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    addPart(zip, "mimetype", "application/vnd.oasis.opendocument.spreadsheet", true);
    addPart(zip, "META-INF/manifest.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
            "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
            "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
            "<manifest:file-entry manifest:full-path=\"settings.xml\" manifest:media-type=\"text/xml\"/>"
            "</manifest:manifest>");
    QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "office:version=\"1.2\">"
        "<office:body><office:spreadsheet><table:table table:name=\"Sheet1\">"
        "<table:table-column table:number-columns-repeated=\"13\"/><table:table-row>";
    for (const char* h : kHead)
        content += odsText(h);
    content += "</table:table-row>";
    for (int r = 1; r <= rows; ++r) {
        const Member m = member(r);
        content += "<table:table-row>" + odsText(m.code) + odsText(m.name) + odsText("hy") + odsText(m.sex)
                   + odsDate(m.birthYear, m.birthMonth, m.birthDay) + odsText(m.id) + odsText(m.company)
                   + odsText(m.address) + "<table:table-cell office:value-type=\"float\" office:value=\""
                   + QByteArray::number(m.phone, 'f', 0) + "\"><text:p>"
                   + QByteArray::number(m.phone, 'f', 0) + "</text:p></table:table-cell>" + odsText(m.mail)
                   + odsDate(m.joinYear, m.joinMonth, m.joinDay) + odsText(m.postcode)
                   + (m.remark.isEmpty() ? QByteArray("<table:table-cell/>") : odsText(m.remark)) + "</table:table-row>";
    }
    content += "<table:table-row table:number-rows-repeated=\"" + QByteArray::number(1048576 - rows - 1)
               + "\"><table:table-cell table:number-columns-repeated=\"1024\"/></table:table-row>"
                 "</table:table></office:spreadsheet></office:body></office:document-content>";
    addPart(zip, "content.xml", content);
    addPart(zip, "settings.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<office:document-settings xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"><office:settings>"
            "<config:config-item-set config:name=\"ooo:view-settings\"><config:config-item-map-indexed config:name=\"Views\">"
            "<config:config-item-map-entry><config:config-item config:name=\"ActiveTable\" config:type=\"string\">Sheet1"
            "</config:config-item></config:config-item-map-entry></config:config-item-map-indexed>"
            "</config:config-item-set></office:settings></office:document-settings>");
    if (zipClose(zip, nullptr) != ZIP_OK)
        std::abort();
}

// The longest stretch without a call of the pump, from the first mark to the last.
struct Gaps
{
    nanoseconds last{};
    nanoseconds longest{};
    void mark()
    {
        const nanoseconds now = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch());
        if (last.count() != 0)
            longest = std::max(longest, now - last);
        last = now;
    }
};

// The write with the pump where the import takes one (the code before this bench had none).
template <class Import>
ms::ImportResult writeRows(Import& import, ms::dao::Database& db, const std::function<void()>& pump)
{
    if constexpr (requires(Import& i) { i.write(db, pump); })
        return import.write(db, pump);
    else
        return import.write(db);
}

void run(const QString& book, const char* format, int rows)
{
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid != 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return;
    }
    bench::BenchFile file;
    const long startKb = bench::statusKb("VmRSS");
    Gaps all, inWrite;
    ms::WorkbookImport import(ms::ImportMode::Members);
    QElapsedTimer t;
    t.start();
    const double cpuStart = cpuSeconds();
    all.mark();
    try {
        import.read(book, [&all] { all.mark(); });
    } catch (const ms::RuntimeError& e) {
        std::printf("%s: %s\n", format, qPrintable(e.description()));
        std::fflush(stdout);
        ::_exit(1);
    }
    const double readS = double(t.nsecsElapsed()) / 1e9;
    const double readCpu = cpuSeconds() - cpuStart;
    const long readKb = bench::statusKb("VmHWM") - startKb;
    t.restart();
    ms::dao::Database db = ms::OpenDb();
    all.mark();
    inWrite.mark();
    const ms::ImportResult result = writeRows(import, db, [&] {
        all.mark();
        inWrite.mark();
    });
    inWrite.mark();
    db.close();
    all.mark();
    const double writeS = double(t.nsecsElapsed()) / 1e9;
    const double writeCpu = cpuSeconds() - cpuStart - readCpu;
    const long totalKb = bench::statusKb("VmHWM") - startKb;
    std::printf("%s (%lld bytes): read %.2f s (processor %.2f s), write %.2f s (processor %.2f s), %d added; "
                "longest gap %.3f s (in the write %.3f s); peak +%ld MB after the read (%ld B a row), +%ld MB after "
                "the write\n",
                format, QFileInfo(book).size(), readS, readCpu, writeS, writeCpu, result.added,
                double(all.longest.count()) / 1e9,
                double(inWrite.longest.count()) / 1e9, readKb / 1024,
                readKb * 1024 / std::max(rows, 1), totalKb / 1024);
    std::fflush(stdout);
    ::_exit(0);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    QTemporaryDir dir;
    const QString xlsx = dir.filePath("members.xlsx");
    const QString ods = dir.filePath("members.ods");
    // Written in processes of their own, so the import's ones start from a small process.
    for (int k = 0; k < 2; ++k) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            k == 0 ? writeXlsx(xlsx, rows) : writeOds(ods, rows);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    std::printf("import of %d members\n", rows);
    run(xlsx, ".xlsx", rows);
    run(ods, ".ods", rows);
    return 0;
}

// The list viewer on lists of any size: seconds from the start of reading the list to the
// viewer shown at its end, and the process's peak memory. Run once per size (peak memory only
// grows), offscreen: QT_QPA_PLATFORM=offscreen viewer_bench MIB.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.hpp"
#include "shell/qt/list_app.hpp"
#include "shell/qt/list_text_view.hpp"
#include "shell/qt/list_viewer.hpp"
#include "shell/qt/message_box_presenter.hpp"
#include "support/list_rules.hpp"
#include "support/suite_files.hpp"
#include "versionlist/list_file.hpp"

namespace {

// A list of about mib MiB as a huge suite would give: the banner, then per category its
// heading, a few marker lines and definition lines numbered on.
std::string LargeList(double mib) {
    const auto target = static_cast<std::size_t>(mib * 1024 * 1024);
    std::string list = testing_support::ExpectedBanner();
    for (int n = 0; list.size() < target; ++n) {
        if (n % 50000 == 0) {
            list += testing_support::ExpectedProductHeading((n / 50000) % 6);
            list += testing_support::ExpectedMarkerLine("XKPL-R V2.10 1996/04/01");
        }
        list += testing_support::ExpectedDefinitionLine(
            "lkd" + std::to_string(n) + ".kpd", "V1.00",
            "SH7000 \x83\x66\x83\x6f\x83\x62\x83\x4f");  // Shift-JIS katakana
    }
    return list;
}

long PeakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: QT_QPA_PLATFORM=offscreen viewer_bench MIB\n");
        return 2;
    }
    shell::SetUpApplication();
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("version.lis")).toStdString();
    const std::string bytes = LargeList(std::atof(argv[1]));
    testing_support::WriteFileBytes(path, bytes);
    const std::size_t lines =
        static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    const long baseKib = PeakKib();

    // Reading and converting alone, as the viewer does it first, for comparison.
    QElapsedTimer timer;
    timer.start();
    {
        std::string textMode;
        platform::ReadTextModeFile(platform::SystemFileSystem(), path, textMode);
        const std::string shown = versionlist::ListDisplayText(textMode);
        const QString text = QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
        std::printf("read and converted in %.3f s (%lld characters)\n", timer.nsecsElapsed() / 1e9,
                    static_cast<long long>(text.size()));
    }
    timer.restart();
    shell::MessageBoxPresenter messages;
    shell::CListViewDlg viewer(path, messages);
    viewer.OnInitDialog();
    const double read = timer.nsecsElapsed() / 1e9;
    viewer.show();
    QApplication::processEvents();
    const double shown = timer.nsecsElapsed() / 1e9;
    const QAbstractScrollArea* field =
        viewer.LargeListText() != nullptr
            ? static_cast<QAbstractScrollArea*>(viewer.LargeListText())
            : viewer.ListText();
    const QScrollBar* bar = field->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    std::printf(
        "%8.1f MiB %9zu lines  %s  init %7.3f s  shown %7.3f s  peak %8.1f MiB (%+.1f MiB over "
        "the list's bytes in memory before)  at end: %s\n",
        bytes.size() / 1048576.0, lines,
        viewer.LargeListText() != nullptr ? "large list view" : "text field     ", read, shown,
        PeakKib() / 1024.0, (PeakKib() - baseKib) / 1024.0, atEnd ? "yes" : "NO");
    return atEnd ? 0 : 1;
}

#include "AppStartup.h"

#include "AppStyle.h"
#include "EklvResources.h"
#include "FramelessWindow.h"
#include "ZEBAppHooks.h"
#include "ZEBInstanceLock.h"
#include "ZEBPageView.h"
#include "ZEBScaleFactor.h"
#include "ZEBSettingsStore.h"
#include "ZEBTranslator.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QScreen>

#include <vector>

namespace {

QByteArray scaleFactorFromDesktop(int argc, char** argv)
{
    // A short-lived application object only to read the desktop's logical DPI. It works on its own
    // copy of the argument list: it takes out the Qt options it reads (-platform, ...), and the real
    // application must still find them.
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    int probeArgc = argc;
    QApplication probe(probeArgc, args.data());
    return ZEBScaleFactor::valueForDpi(QApplication::desktop()->logicalDpiX());
}

} // namespace

int AppStartup::run(int argc, char** argv)
{
    qputenv("QT_SCALE_FACTOR", scaleFactorFromDesktop(argc, argv));

    // No widget draws with OpenGL: plain raster windows keep the GL stack (Mesa and LLVM on machines
    // without a GPU driver, some 50 MB and a tenth of a second) out of the process.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("eKLVCamera"));
    QApplication::setApplicationName(QStringLiteral("eKLVCamera"));
    eklvInitResources();

    // Taken before anything writes a file, so a second instance leaves the first one's files alone.
    ZEBInstanceLock lock;
    const bool restarted = qEnvironmentVariableIsSet(ZEBInstanceLock::kRestartVariable);
    const qint64 oldPid = qEnvironmentVariable(ZEBInstanceLock::kRestartVariable).toLongLong();
    qunsetenv(ZEBInstanceLock::kRestartVariable);
    if (restarted ? !lock.tryLockAfter(oldPid, ZEBInstanceLock::kRestartTryMs) : !lock.tryLock(ZEBInstanceLock::kTryMs))
        return 1;

    auto* style = new AppStyle;
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);

    ZEBSettingsStore::instance();
    ZEBAppHooks::install();
    FramelessWindow* window = FramelessWindow::instance();
    ZEBPageView* pages = ZEBPageView::instance();
    window->setPageView(pages);

    ZEBTranslator::instance();
    const int result = app.exec();
    delete window;
    return result;
}

#include "platform/qt/qt_system.h"

#include <QEventLoop>
#include <QTimer>

namespace platform {

namespace {

// How often the wait looks whether the tool has ended.
constexpr int kPollMilliseconds = 10;

}  // namespace

void QtSystem::waitForTool(pid_t pid) {
    const BusyScope busy(window_);
    if (toolEnded(pid)) return;
    bool ended = false;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMilliseconds);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (toolEnded(pid)) {
            ended = true;
            loop.quit();
        }
    });
    poll.start();
    loop.exec();
    // Closing the main window asks the application to quit, which ends every event loop at once
    // (and each later one as soon as it starts). The command must still go on in order, the next
    // tool only after this one and the class file put back only after resample: the rest of the
    // wait simply blocks. The program ends once the command is done.
    if (!ended) PosixSystem::waitForTool(pid);
}

}  // namespace platform

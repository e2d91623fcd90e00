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
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kPollMilliseconds);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (toolEnded(pid)) loop.quit();
    });
    poll.start();
    loop.exec();
}

}  // namespace platform

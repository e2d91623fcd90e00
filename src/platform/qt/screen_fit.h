// The main window fitted to the size the program asks for, within its screen, while the window
// manager's frame comes late.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <cstddef>
#include <vector>

class QWidget;

namespace platform {

// How long the main window follows the window manager's late frame after the program asked for a
// size: a window that moves or changes size after that is the user's or the window manager's.
inline constexpr int kFrameFollowMilliseconds = 3000;

// Fits the main window to the size the program asks for, within the screen: large square sizes
// ask for more than it holds, and the status bar and the map's scroll bars must stay in reach.
// The window manager's frame is known only some time after the window is shown, comes without an
// event of its own, and may read as none for a moment while the window moves; so for a while after
// each request the window is fitted again whenever a frame shows or changes. Only while it has
// the size it was given, though: once the user or the window manager sizes or maximises it, the
// window is theirs until the program asks for a size again.
class ScreenFit : public QObject {
public:
    explicit ScreenFit(QWidget* window);

    void apply(QSize requested);

protected:
    bool eventFilter(QObject*, QEvent* event) override;

private:
    static constexpr int kWatchMilliseconds = 50;
    static constexpr int kWatchTicks = kFrameFollowMilliseconds / kWatchMilliseconds;
    static constexpr std::size_t kSizesKept = 8;

    QSize frame() const;
    void stop();
    // The window has a size this fitting gave it (the window system may confirm an earlier one
    // after a later was given, and under a scale factor a pixel off), and neither the user nor
    // the window manager maximised or minimised it.
    bool ownSize() const;
    void give(QSize size);
    void refit();
    // Under a scale factor Qt asks the window manager to size the window in steps of whole screen
    // pixels per logical pixel (two at 1.5), and the manager takes a size down to its step: Qt
    // then reads it back a logical pixel short of what was asked, and the map would scroll by a
    // pixel. The window is asked once for a logical pixel more, which the step leaves whole; only
    // once it has stood still, framed, for a tick of the watch (asked while the manager still
    // places it, the frame may end up above the screen).
    void makeUpShortfall();
    void fit();
    void place();

    QWidget* window_;
    QSize requested_, frame_{0, 0};
    QSize extra_{0, 0};   // added to the size asked for, where the window manager's step cut it
    QRect lastSeen_;      // the frame at the watch's last tick
    std::vector<QSize> given_;   // the sizes given last, the latest at the back
    bool following_ = false, fitting_ = false;
    QTimer watch_;
    int ticks_ = 0;
};

}  // namespace platform

/*
 * Sets up the map scroll area and asks for the size that shows the whole canvas inside its frame.
 */
#include "platform/qt/map_view.h"

namespace platform {

MapView::MapView() {
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QSize MapView::sizeHint() const {
    const int frame = 2 * frameWidth();
    // The frame is counted on both sides: a 1-pixel frame around a 300 by 200 canvas gives 302 by
    // 202.
    return (widget() ? widget()->size() : QSize(0, 0)) + QSize(frame, frame);
}

}  // namespace platform

// The map window: a scroll area holding the map canvas at its top left.
#pragma once

#include <QScrollArea>

namespace platform {

// It asks for room to show the whole canvas, and scrolls when the main window cannot be that large.
class MapView : public QScrollArea {
public:
    MapView();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {64, 64}; }
};

}  // namespace platform

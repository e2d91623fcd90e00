// The ids of the dialog templates and of their controls, one namespace per dialog: the templates
// are built from them and the commands that run a dialog preset and read its controls by them.
// Push buttons 1 and 2 are platform::kIdOk and kIdCancel in every dialog, whatever their label.
#pragma once

#include "platform/dialogs.h"

namespace resources::dlg {

using platform::kIdCancel;
using platform::kIdOk;

// The tile selection dialog and the position dialog share one layout: the tile's edges and name,
// the accept button in the middle, steps by one and by ten tiles around it.
namespace tileDialog {
inline constexpr int kNorthEdge = 1000, kSouthEdge = 1001, kWestEdge = 1002, kEastEdge = 1003;
inline constexpr int kTileName = 1027;
inline constexpr int kWest = 1004, kEast = 1005, kNorth = 1006, kSouth = 1007;
inline constexpr int kTenWest = 1030, kTenEast = 1031;       // "<<", ">>"
inline constexpr int kTenNorth = 1032, kTenSouth = 1033;     // "10 North", "10 South"
}  // namespace tileDialog

// File > Create new file with no tile current.
namespace position {
using namespace tileDialog;
inline constexpr int kId = 101;
inline constexpr int kCreate = kIdOk;
}  // namespace position

// File > Read.
namespace selectTile {
using namespace tileDialog;
inline constexpr int kId = 108;
inline constexpr int kRead = kIdOk;
inline constexpr int kStop = kIdCancel;
}  // namespace selectTile

// Class pick ("Modify individual square").
namespace classPick {
inline constexpr int kId = 102;
inline constexpr int kCurrentClass = 1000;
inline constexpr int kClassList = 1008;
}  // namespace classPick

namespace characteristics {
inline constexpr int kId = 104;
inline constexpr int kCityList = 1008, kWoodList = 1020, kHeightList = 1042;
inline constexpr int kRedRocks = 1011, kGreatLakes = 1009, kCoastUsgsOnly = 1010, kMeadowTypeGrass = 1012;
// "Palms up to 51" ... "Palms up to 37", one radio group.
inline constexpr int kPalmsUpTo51 = 1056, kPalmsUpTo50 = 1055, kPalmsUpTo49 = 1021, kPalmsUpTo48 = 1026,
                     kPalmsUpTo47 = 1022, kPalmsUpTo46 = 1027, kPalmsUpTo45 = 1023, kPalmsUpTo44 = 1028,
                     kPalmsUpTo43 = 1024, kPalmsUpTo42 = 1029, kPalmsUpTo41 = 1025, kPalmsUpTo40 = 1030,
                     kPalmsUpTo39 = 1031, kPalmsUpTo38 = 1032, kPalmsUpTo37 = 1033;
}  // namespace characteristics

// The new-file dialog ("Tessary panel"): a class or a random fill, and the sources.
namespace newFile {
inline constexpr int kId = 106;
inline constexpr int kClassList = 1008;
inline constexpr int kOnlyClass = kIdOk;
inline constexpr int kRandomForest = 1004, kRandomFields = 1005, kRandomPlains = 1006, kRandomDesert = 1007;
inline constexpr int kUsgs = 1011, kReadText = 1009, kReadenc = 1010, kUsgsll = 1054, kUseGeoData = 1034,
                     kVegTxt = 1037, kReadForce = 1026;
// The regional text tables.
inline constexpr int kTextBw = 1012, kTextBayS = 1013, kTextBayW = 1014, kTextNord = 1015, kTextNrws = 1016,
                     kTextSh = 1028, kTextOst = 1029, kTextIber = 1035, kTextFrance = 1036, kTextGb = 1038,
                     kTextIt = 1039, kTextAfr = 1040, kTextMe = 1043, kTextEurO = 1044, kTextUsaE = 1045,
                     kTextUsaC = 1046, kTextUsaW = 1047;
}  // namespace newFile

// Read's "Error" notice.
namespace readError {
inline constexpr int kId = 107;
}  // namespace readError

namespace preferences {
inline constexpr int kId = 109;
inline constexpr int kSet = kIdOk;
inline constexpr int kSize1 = 1021, kSize2 = 1022, kSize3 = 1023, kSize4 = 1024, kSize6 = 1025;
inline constexpr int kSatellite = 1026;
inline constexpr int kMakeStartDefault = 1009;
inline constexpr int kOverlayOn = 1010;
inline constexpr int kOverlayName = 1000;
}  // namespace preferences

namespace globalChange {
inline constexpr int kId = 110;
inline constexpr int kFrom = 1000, kTo = 1001;
inline constexpr int kAppendToFrc = 1009;
}  // namespace globalChange

// Write & Resample's "Coast Integrity": no Cancel.
namespace coast {
inline constexpr int kId = 111;
inline constexpr int kBand0 = 1021, kBand1 = 1022, kBand2 = 1023;
inline constexpr int kTransparentCoasts = 1009;
}  // namespace coast

namespace statistics {
inline constexpr int kId = 112;
inline constexpr int kList = 1008;
}  // namespace statistics

// The rectangle editor.
namespace rectangle {
inline constexpr int kId = 113;
inline constexpr int kChangeAll = kIdOk;
inline constexpr int kOnlyChangeFrom = 1004;
inline constexpr int kFromClass = 1000;
inline constexpr int kRandomForest = 1008, kRandomFields = 1005, kRandomPlains = 1006, kRandomDesert = 1007;
}  // namespace rectangle

// The layer editor: the square and its work-layer values.
namespace layers {
inline constexpr int kId = 114;
inline constexpr int kColumn = 1000, kRow = 1001;
inline constexpr int kAltitude = 1002, kVegetation = 1003, kForest = 1027, kCity = 1049, kWater = 1050,
                     kLand = 1051;
}  // namespace layers

// Import Image's question.
namespace importBitmap {
inline constexpr int kId = 115;
inline constexpr int kApply = kIdOk;
inline constexpr int kStoreInHistory = 1009;
}  // namespace importBitmap

// The notice that bitmaps need one pixel per square on the whole map.
namespace bitmapSettings {
inline constexpr int kId = 116;
}  // namespace bitmapSettings

// Where am I?: the position typed ...
namespace coordinates {
inline constexpr int kId = 118;
inline constexpr int kLatitude = 1000, kLongitude = 1001;
}  // namespace coordinates

// ... and the tile file and square that hold it.
namespace location {
inline constexpr int kId = 120;
inline constexpr int kFileName = 1000, kColumn = 1001, kRow = 1002;
}  // namespace location

namespace transparentHeight {
inline constexpr int kId = 119;
inline constexpr int kHeight = 1000;
inline constexpr int kUnit = 65535;   // "m"
}  // namespace transparentHeight

}  // namespace resources::dlg

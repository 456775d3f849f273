// The drawing records of a workbook ([MS-ODRAW] as embedded by [MS-XLS]):
// the picture store of the drawing group, and the pictures a sheet's drawing
// places with their client anchors. Both read from the bodies of their
// records joined in order; every record length is bounded by its container
// and by the bytes there are, and nesting is bounded.
#pragma once

#include <string>
#include <vector>

#include "model/Pictures.h"

// The BLIPs of the store, one entry per file entry (an entry without an
// embedded picture keeps its place with format None).
std::vector<TPicture> ReadPictureStore(const std::string& drawingGroup);

// A picture shape of a sheet: the store entry it names (from 0) and its anchor.
struct TPlacedPicture {
    int Picture = -1;
    TPictureAnchor Anchor;
};
std::vector<TPlacedPicture> ReadPlacedPictures(const std::string& drawing);

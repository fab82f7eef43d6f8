#pragma once

namespace platform::ui {
class Label;
}

// Top alignment for multi-line labels, which centre their text vertically.
namespace UILabel_QVAlign {

// Pads the text with "\n " once for every whole line it leaves empty in the label's number of lines,
// so it starts at the top. A label of unlimited lines (0), or whose text fills its lines, is left alone.
void alignTop(platform::ui::Label *label);

} // namespace UILabel_QVAlign

#pragma once

class QLabel;
class QWidget;
class QPushButton;

// The widths the client's fixed-size texts take in the fonts it is drawn with. The forms give
// sizes that held their texts in the fonts they were drawn for; in the fonts the client installs
// (and in another language) a text may need more. Each function keeps the given width where the
// text fits in it and gives the text's own width where it does not.
namespace TextFit {

// A push button's width for its text: its style's frame and padding around the text (and icon),
// and no fewer than leastTextGap pixels between the text and either edge (the style's frame and
// padding counted).
int ButtonWidth(QPushButton *button, int givenWidth, int leastTextGap = 0);
// A one-line label's width for its text, with its margins.
int LabelWidth(QLabel *label, int givenWidth);
// The height a line of the widget's text takes in its font.
int LineHeight(const QWidget *widget);

} // namespace TextFit

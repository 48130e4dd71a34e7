#pragma once

class QPainter;
class QWidget;

// Paints a plain QWidget's style-sheet background, which QWidget itself does not draw; the
// pane overlays are dressed by their style sheets.
void PaintStyledBackground(QWidget *widget, QPainter &painter);

#pragma once

#include <QLineEdit>

class QToolButton;

namespace VogGUI {

// The kit's search box: a line edit with a search button inside its right edge. Return and the
// button start a search with the box's text; emptying the box by hand starts one with the empty
// text, so that a filtered list shows whole again.
class VogSearchEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit VogSearchEdit(QWidget *parent = nullptr);

    // Empties the box without starting a search.
    void ClearTextContent();
    QToolButton *SearchButton() const { return m_button; }

signals:
    void SignalSearchBtnClicked(QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Search();

    QToolButton *m_button;
};

} // namespace VogGUI

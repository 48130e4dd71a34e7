#pragma once

#include <QLineEdit>
#include <QPointer>

class QLabel;

namespace VogGUI {

// The kit's line edit: a QLineEdit that the skin's style sheet dresses by object name. A field
// the user filled in wrongly goes into its error state (a red frame) and can show an error hint,
// a small note under the field, until the owner hides it.
class VogLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit VogLineEdit(QWidget *parent = nullptr);
    ~VogLineEdit() override;

    bool errorState() const { return m_errorState; }
    void setErrorState(bool error);
    // Shows the hint with the text under the field (show true) or hides it.
    void showErrorHint(bool show, const QString &text);
    bool isErrorHintVisible() const;
    QString errorHintText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceHint();

    bool m_errorState = false;
    // A window of its own, so that the hint is not clipped by the field's parents.
    QPointer<QLabel> m_hint;
    // The window the hint follows when it moves.
    QPointer<QWidget> m_followed;
};

} // namespace VogGUI

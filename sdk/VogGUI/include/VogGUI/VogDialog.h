/*
 * Declares a QDialog that keeps pointers to its title bar parts and central widget, and overrides
 * the mouse handlers.
 */
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace VogGUI {

// Frameless kit dialog: its own title bar with a close button above a central widget.
class VogDialog : public QDialog
{
    Q_OBJECT
public:
    explicit VogDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VogDialog() override;

    void SetTitle(const QString &title);
    QString Title() const;
    QWidget *GetCentralWidget() const;
    void AddCentralWidget(QWidget *widget);

protected slots:
    // Virtual, so a derived dialog's override runs even when the signal was connected to the base
    // class's slot.
    virtual void OnCloseBtmClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_titleBar = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
    QWidget *m_central = nullptr;
    // Held in the object because a drag spans separate press, move and release events.
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace VogGUI

#pragma once

#include <QMainWindow>

// Placeholder of the main window until its life cycle is built.
class Brisvane : public QMainWindow
{
    Q_OBJECT
public:
    explicit Brisvane(QWidget *parent = nullptr);
    ~Brisvane() override;

    void queryClient(const QString &url);
};

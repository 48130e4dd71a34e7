#include "Brisvane.h"

Brisvane::Brisvane(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName("BrisvaneClass");
    resize(600, 400);
}

Brisvane::~Brisvane() = default;

void Brisvane::queryClient(const QString &)
{
}

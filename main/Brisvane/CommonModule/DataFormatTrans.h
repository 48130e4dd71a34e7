#pragma once

#include "CommonModule/CircleDisplayConfig.h"

#include <QJsonObject>
#include <QObject>

#include <memory>

// Turns the params of the page call "CircleDisplayConfig" into tour records.
class DataFormatTrans : public QObject
{
    Q_OBJECT
public:
    DataFormatTrans();
    ~DataFormatTrans() override;

    // Never fails: missing or mistyped keys give empty texts, zeros and empty maps.
    std::unique_ptr<CircleDisplayConfig_t> ParseCircleDisplayConfig(const QJsonObject &params);

    // The live view has 64 panes; a task's windows beyond them are never built.
    static constexpr int MaxWindows = 64;
};

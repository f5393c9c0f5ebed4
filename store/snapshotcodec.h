#pragma once

#include "game/gamejournal.h"

#include <QByteArray>

#include <optional>

// The snapshot as it is stored: compact JSON, readable with any SQLite shell,
// and tolerant of fields a later version adds.
class SnapshotCodec
{
public:
    static QByteArray encode(const GameState &snapshot);
    // Nothing when the text is not a snapshot or holds a value out of range.
    static std::optional<GameState> decode(const QByteArray &data);
};

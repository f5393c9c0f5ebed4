#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// What a reader of the chat text looks for while the text is checked piece
// by piece: the kept lines that hold one of a few needles, from the end of
// the text backwards, as far as the watch wants. A press needs the last few
// such lines out of a long text; looking for them while each piece is in the
// cache spares it another pass over the whole text, and the line list is
// then cut only if somebody asks for it.
class LineWatch
{
public:
    struct Needle
    {
        QByteArray text; // not empty
        // What a line holding the needle begins with to be of interest
        // (nothing: any line). A line that begins with a blank is handed
        // over whatever it begins with after its blanks.
        QByteArray lineStart;
    };

    virtual ~LineWatch() = default;
    // Asked before each look through a text, and again when the look has to
    // start over on other bytes (a scratch file that gave back something
    // else): whatever was seen before is to be forgotten then.
    virtual QList<Needle> needles() = 0;
    // A kept line, by the line list's rule, that holds a whole needle and
    // begins as the needle asks: each such line once, from the last back to
    // the first, for as long as this returns true.
    virtual bool seen(QByteArrayView line) = 0;
};

/*
 * Stops at the first character other than a space, so empty text counts as blank.
 */
#include "textline.h"

bool isBlank(QStringView text)
{
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

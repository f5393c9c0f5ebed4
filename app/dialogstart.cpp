/*
 * Alternates ask and host until host leaves refusal empty, whatever its status, or ask declines.
 */
#include "dialogstart.h"

int DialogStart::run(const Ask &ask, const Host &host)
{
    QString refusal;
    while (ask(refusal)) {
        refusal.clear();
        const int status = host(&refusal);
        if (refusal.isEmpty())
            return status;
    }
    return refusal.isEmpty() ? 0 : 1;
}

#pragma once

#include <QFile>

namespace TlsBackend {

// Whether one of Qt's TLS backends is loaded into this program (read from the
// kernel's list of its mappings, which asking Qt would change): once one is,
// it stays. A plain IRC link must not load one, as it reads OpenSSL and the
// system's certificates at every start.
inline bool loaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/plugins/tls/");
}

} // namespace TlsBackend

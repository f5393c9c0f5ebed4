#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// A file's name is bytes, and the command line may give bytes that are no
// UTF-8 text. Qt names files by text: it turns each such byte into U+FFFD,
// which names another file. Here a name keeps its bytes inside a QString:
// every byte that is no text stands as the lone surrogate U+DC00 + byte
// (U+DC80 to U+DCFF), which no text decoded from UTF-8 ever holds, so a name
// that is text is the same QString as ever. Such a name passes wherever a
// path passes, but only these functions, and SQLite through the URI made
// from its bytes, name the file it names; Qt's own would name another.
namespace FileName {

QString fromBytes(QByteArrayView bytes);
QByteArray toBytes(QStringView name);
// The command line, each word read as fromBytes() reads it.
QStringList arguments(int argc, const char *const *argv);
// Whether Qt names the same file by this name: it holds no byte that is no
// text.
bool isText(QStringView name);
// The name for people: each byte that is no text as \xff.
QString shown(const QString &name);

// From the working folder when relative, without "." and "..".
QString absolute(const QString &name);
// The folder the named file is in, of an absolute name.
QString folderOf(const QString &absoluteName);
// The file with every symbolic link followed; empty when it does not exist.
QString canonical(const QString &name);

bool exists(const QString &name);   // follows symbolic links
bool isFolder(const QString &name); // the same
bool isLink(const QString &name);
qint64 size(const QString &name); // -1 when there is no file
// The first bytes of the file, at most count; empty when it cannot be read.
QByteArray head(const QString &name, qsizetype count);
// Makes an empty file where there is none; true when the file is there.
bool touch(const QString &name);
bool remove(const QString &name);
// The folder and every folder above it that is missing.
bool makeFolders(const QString &name);

} // namespace FileName

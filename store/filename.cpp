/*
 * Turns file names between raw bytes and QString and asks the POSIX calls about them. Names from
 * argv, getcwd and realpath come in through fromBytes(), and each system call gets its name back
 * through toBytes(), so the two must change together. Nothing is kept between calls, and a failed
 * system call is told by the return value alone.
 */
#include "filename.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t kFirstEscape = 0xdc80;
constexpr char16_t kLastEscape = 0xdcff;

bool isEscape(QChar c)
{
    return c.unicode() >= kFirstEscape && c.unicode() <= kLastEscape;
}

bool continues(unsigned char b, unsigned char low = 0x80, unsigned char high = 0xbf)
{
    return b >= low && b <= high;
}

// The length of the well-formed UTF-8 sequence at the start of bytes, by
// the table of the Unicode standard; 0 when there is none.
qsizetype sequenceAt(QByteArrayView bytes)
{
    // Past the end this gives 0, which continues() refuses, so a sequence cut short by the end of
    // the name counts as none.
    auto at = [&bytes](qsizetype i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xc2 && lead <= 0xdf)
        return continues(at(1)) ? 2 : 0;
    if (lead >= 0xe0 && lead <= 0xef) {
        // No overlong forms, and no surrogates.
        const unsigned char low = lead == 0xe0 ? 0xa0 : 0x80;
        const unsigned char high = lead == 0xed ? 0x9f : 0xbf;
        return continues(at(1), low, high) && continues(at(2)) ? 3 : 0;
    }
    if (lead >= 0xf0 && lead <= 0xf4) {
        const unsigned char low = lead == 0xf0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xf4 ? 0x8f : 0xbf;
        return continues(at(1), low, high) && continues(at(2)) && continues(at(3)) ? 4 : 0;
    }
    // Left are stray continuation bytes, 0xc0 and 0xc1, which could only begin overlong forms, and
    // leads above 0xf4, past U+10FFFF.
    return 0;
}

bool statOf(const QString &name, struct stat *status)
{
    return ::stat(FileName::toBytes(name).constData(), status) == 0;
}

} // namespace

namespace FileName {

QString fromBytes(QByteArrayView bytes)
{
    QString name;
    qsizetype textFrom = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = sequenceAt(bytes.sliced(i));
        if (length > 0) {
            i += length;
            continue;
        }
        name += QString::fromUtf8(bytes.sliced(textFrom, i - textFrom));
        name += QChar(char16_t(0xdc00 + static_cast<unsigned char>(bytes[i])));
        // Only this one byte is passed, as the next may begin good text: the bytes c3 41 become
        // U+DCC3 and then A.
        textFrom = ++i;
    }
    name += QString::fromUtf8(bytes.sliced(textFrom));
    return name;
}

QByteArray toBytes(QStringView name)
{
    QByteArray bytes;
    qsizetype textFrom = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!isEscape(name[i]))
            continue;
        bytes += name.sliced(textFrom, i - textFrom).toUtf8();
        bytes += char(name[i].unicode() - 0xdc00);
        textFrom = i + 1;
    }
    bytes += name.sliced(textFrom).toUtf8();
    return bytes;
}

QStringList arguments(int argc, const char *const *argv)
{
    QStringList words;
    words.reserve(argc);
    for (int i = 0; i < argc; ++i)
        words.append(fromBytes(QByteArrayView(argv[i])));
    return words;
}

bool isText(QStringView name)
{
    return std::none_of(name.begin(), name.end(), isEscape);
}

QString shown(const QString &name)
{
    if (isText(name))
        return name;
    QString text;
    // An escape stands for a byte of at least 0x80, so its hex form has two digits without
    // padding.
    for (const QChar c : name) {
        if (isEscape(c))
            text += u"\\x"_s % QString::number(c.unicode() - 0xdc00, 16);
        else
            text += c;
    }
    return text;
}

QString absolute(const QString &name)
{
    // cleanPath() works on the text alone, so the file need not exist; it also drops a trailing
    // slash.
    if (!QDir::isRelativePath(name))
        return QDir::cleanPath(name);
    // The working folder's own name may be no text either.
    std::unique_ptr<char, decltype(&std::free)> here(::getcwd(nullptr, 0), &std::free);
    const QString folder = here ? fromBytes(QByteArrayView(here.get())) : QDir::currentPath();
    return QDir::cleanPath(folder % u'/' % name);
}

QString folderOf(const QString &absoluteName)
{
    const qsizetype slash = absoluteName.lastIndexOf(u'/');
    // For /a the slash is at 0 and left(0) would be empty, so the root is named outright.
    return slash <= 0 ? u"/"_s : absoluteName.left(slash);
}

QString canonical(const QString &name)
{
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(toBytes(name).constData(), nullptr), &std::free);
    return real ? fromBytes(QByteArrayView(real.get())) : QString();
}

bool exists(const QString &name)
{
    struct stat status;
    return statOf(name, &status);
}

bool isFolder(const QString &name)
{
    struct stat status;
    return statOf(name, &status) && S_ISDIR(status.st_mode);
}

bool isLink(const QString &name)
{
    struct stat status;
    // lstat() looks at the link itself, so a link to nothing is found here though exists() says
    // false.
    return ::lstat(toBytes(name).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

qint64 size(const QString &name)
{
    struct stat status;
    return statOf(name, &status) ? qint64(status.st_size) : -1;
}

QByteArray head(const QString &name, qsizetype count)
{
    const int fd = ::open(toBytes(name).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QByteArray bytes(count, '\0');
    const ssize_t got = ::read(fd, bytes.data(), size_t(count));
    ::close(fd);
    // A short file fills only part of the buffer; the zeros left over are cut off, so the size
    // tells what was read.
    bytes.truncate(got < 0 ? 0 : qsizetype(got));
    return bytes;
}

bool touch(const QString &name)
{
    // Without O_TRUNC a file already there keeps its contents, but it must let itself be opened
    // for writing.
    const int fd = ::open(toBytes(name).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool remove(const QString &name)
{
    return ::unlink(toBytes(name).constData()) == 0;
}

bool makeFolders(const QString &name)
{
    const QByteArray bytes = toBytes(absolute(name));
    // Each folder from the top down; those there already are passed.
    for (qsizetype end = 1; end <= bytes.size(); ++end) {
        // For /a/b this makes /a at end 2 and /a/b at end 4.
        if (end < bytes.size() && bytes[end] != '/')
            continue;
        if (::mkdir(bytes.left(end).constData(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    // mkdir() gives EEXIST for a plain file of that name too, so only this check tells that a
    // folder stands there.
    return isFolder(name);
}

} // namespace FileName

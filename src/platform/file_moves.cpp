/*
 * Renames a file while refusing to replace an existing target. macOS and Linux each have a single
 * call for this; where Linux reports it unsupported, linkThenUnlink tries a hard link, then a
 * check and a plain rename.
 */
#include "platform/file_moves.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

RenameOutcome fromErrno(int code, QString *error) {
    // An existing target is an outcome of its own, so `error` is left untouched; it may also be
    // null.
    if (code == EEXIST || code == ENOTEMPTY) return RenameOutcome::targetExists;
    if (error) *error = QString::fromLocal8Bit(std::strerror(code));
    return RenameOutcome::failed;
}

#if !defined(Q_OS_MACOS)
// For file systems without an atomic no-replace rename: a hard link fails when the target exists.
RenameOutcome linkThenUnlink(const QByteArray &from, const QByteArray &to, QString *error) {
    if (::link(from.constData(), to.constData()) != 0) {
        const int code = errno;
        if (code == EEXIST) return RenameOutcome::targetExists;
        // No hard links either (some removable-disk file systems): check, then rename.
        if (code == EPERM || code == EOPNOTSUPP || code == ENOSYS || code == EXDEV) {
            // Needed because a plain rename would replace the target.
            if (QFileInfo::exists(QFile::decodeName(to))) return RenameOutcome::targetExists;
            if (::rename(from.constData(), to.constData()) == 0) return RenameOutcome::renamed;
            return fromErrno(errno, error);
        }
        return fromErrno(code, error);
    }
    // The file has both names at this point. If the old one cannot be removed, the new one is
    // taken back, with errno saved before that second unlink.
    if (::unlink(from.constData()) != 0) {
        const int code = errno;
        ::unlink(to.constData());
        return fromErrno(code, error);
    }
    return RenameOutcome::renamed;
}
#endif

}  // namespace

RenameOutcome renameNoReplace(const QString &from, const QString &to, QString *error) {
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
#if defined(Q_OS_MACOS)
    if (::renamex_np(src.constData(), dst.constData(), RENAME_EXCL) == 0) return RenameOutcome::renamed;
    return fromErrno(errno, error);
#else
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return RenameOutcome::renamed;
    const int code = errno;
    // EINVAL can mean the file system lacks the no-replace flag, ENOSYS that the kernel lacks the
    // call.
    if (code == EINVAL || code == ENOSYS) return linkThenUnlink(src, dst, error);
    return fromErrno(code, error);
#endif
}

/*
 * Translates C errno values into the program's error numbers and Spanish texts, and finds stored
 * files regardless of letter case. fileErrorFromErrno groups many causes under few numbers, which
 * describeFileError words; systemErrorText keeps finer distinctions and falls back on those two
 * for the rest. storedPath builds on storedName, and both join folder and name directly, so the
 * folder must end in its separator.
 */
#include "platform/file_system.h"

#include <cerrno>

namespace trasvelo {

QString describeFileError(int number) {
    switch (number) {
    case fileerr::BadFileName:
        return QStringLiteral("Nombre o número de archivo incorrecto");
    case fileerr::FileNotFound:
        return QStringLiteral("No se encontró el archivo");
    case fileerr::BadFileMode:
        return QStringLiteral("Modo de archivo incorrecto");
    case fileerr::FileAlreadyOpen:
        return QStringLiteral("El archivo ya está abierto");
    case fileerr::DiskFull:
        return QStringLiteral("Disco lleno");
    case fileerr::TooManyFiles:
        return QStringLiteral("Demasiados archivos");
    case fileerr::DeviceUnavailable:
        return QStringLiteral("Dispositivo no disponible");
    case fileerr::PermissionDenied:
        return QStringLiteral("Permiso denegado");
    case fileerr::PathFileAccess:
        return QStringLiteral("Error de acceso a la ruta o al archivo");
    case fileerr::PathNotFound:
        return QStringLiteral("No se encontró la ruta de acceso");
    case fileerr::Other:
        return QStringLiteral("Error de entrada/salida en el dispositivo");
    // Any number outside fileerr ends here, 0 included.
    default:
        return QStringLiteral("Error desconocido");
    }
}

int fileErrorFromErrno(int e) {
    switch (e) {
    case ENOENT:
        return fileerr::PathNotFound; // the folder is missing: opening creates missing files
    case ENOTDIR:
        return fileerr::PathNotFound;
    case EACCES:
    case EPERM:
        return fileerr::PermissionDenied;
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
        return fileerr::PathFileAccess;
    case EMFILE:
    case ENFILE:
        return fileerr::TooManyFiles;
    case ENOSPC:
    case EDQUOT:
        return fileerr::DiskFull;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return fileerr::DeviceUnavailable;
    case ENAMETOOLONG:
    case EINVAL:
        return fileerr::BadFileName;
    // EIO has no case above, so it becomes 57, the device input/output error.
    default:
        return fileerr::Other;
    }
}

// Works from the errno value because the error number loses detail: EROFS and EISDIR both become
// 75 but read differently here.
QString systemErrorText(int e) {
    switch (e) {
    case EACCES:
    case EPERM:
        return QStringLiteral("permiso denegado");
    case EROFS:
        return QStringLiteral("el sistema de archivos es de solo lectura");
    case ENOSPC:
        return QStringLiteral("no queda espacio en el disco");
    case EDQUOT:
        return QStringLiteral("se ha superado la cuota de disco");
    case ENOENT:
        return QStringLiteral("no existe la carpeta o el archivo");
    case ENOTDIR:
        return QStringLiteral("una parte de la ruta es un archivo, no una carpeta");
    case EEXIST:
        return QStringLiteral("ya hay un archivo con ese nombre");
    case EISDIR:
        return QStringLiteral("es una carpeta");
    case ENAMETOOLONG:
        return QStringLiteral("el nombre es demasiado largo");
    case ELOOP:
        return QStringLiteral("demasiados enlaces simbólicos en la ruta");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("hay demasiados archivos abiertos");
    case EIO:
        return QStringLiteral("error de entrada/salida en el dispositivo");
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return QStringLiteral("el dispositivo no está disponible");
    default:
        // EBUSY, for example, becomes 75 and then "error de acceso a la ruta o al archivo";
        // toLower removes the capital so that the text can follow a colon.
        return describeFileError(fileErrorFromErrno(e)).toLower();
    }
}

QString storedName(FileSystem& fs, const QString& folder, const QString& name) {
    // Without this check an empty name would test the folder itself for existence.
    if (name.isEmpty())
        return {};
    if (fs.exists(folder + name))
        return name;
    for (const QString& candidate : fs.listFiles(folder)) {
        // The stored spelling is returned: asking for "tema1" when only "TEMA1" exists gives
        // "TEMA1". If several names differ only in case, the first one listed wins, and the
        // listing has no fixed order.
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

// The result does not prove that the file exists: with no match the path keeps `name` as given,
// and the caller's own operation meets the missing file.
QString storedPath(FileSystem& fs, const QString& folder, const QString& name) {
    const QString stored = storedName(fs, folder, name);
    return folder + (stored.isEmpty() ? name : stored);
}

} // namespace trasvelo

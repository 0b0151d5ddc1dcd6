// Windows metafiles on Windows, where the system itself draws them.
#include "viewer/metafile_reader.h"

#include "viewer/decode_failure.h"

namespace viewer {

QImage DecodeEmf(const QByteArray &bytes, QSize, QSize *)
{
    CheckMetafileSize(bytes);
    if (!EmfRecordsAreWhole(bytes))
        Malformed(QStringLiteral("EMF"));
    throw DecodeFailure(QStringLiteral("рисунки EMF в этой версии программы не показываются"));
}

QImage DecodeWmf(const QByteArray &bytes, QSize, QSize *)
{
    CheckMetafileSize(bytes);
    if (!WmfRecordsAreWhole(bytes))
        Malformed(QStringLiteral("WMF"));
    throw DecodeFailure(QStringLiteral("рисунки WMF в этой версии программы не показываются"));
}

} // namespace viewer

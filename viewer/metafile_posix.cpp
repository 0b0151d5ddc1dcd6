// The metafiles drawn by the converters of the metafile module, each run in
// a bounded child process, and Qt SVG.
#include "viewer/metafile_reader.h"

#include "viewer/decode_failure.h"
#include "viewer/isolated_conversion.h"
#include "viewer/metafile_module.h"

#include "desktop/module.h"

#include <stdexcept>

namespace viewer {

namespace {

// The converters, from the module loaded on first use; a module that cannot
// be loaded is a failure to open the picture, named as such.
const MetafileModule &Converters()
{
    try {
        return desktop::Module<MetafileModule>();
    } catch (const std::runtime_error &error) {
        throw DecodeFailure(QString::fromStdString(error.what()));
    }
}

} // namespace

QImage DecodeEmf(const QByteArray &bytes, QSize bound, QSize *natural)
{
    const QString kind = QStringLiteral("EMF");
    CheckEmf(bytes);
    const MetafileModule &module = Converters();
    return module.renderSvg(ConvertIsolated(bytes, module.emfToSvg, kind), kind, bound, natural);
}

QImage DecodeWmf(const QByteArray &bytes, QSize bound, QSize *natural)
{
    const QString kind = QStringLiteral("WMF");
    CheckWmf(bytes);
    const MetafileModule &module = Converters();
    return module.renderSvg(ConvertIsolated(bytes, module.wmfToSvg, kind), kind, bound, natural);
}

} // namespace viewer

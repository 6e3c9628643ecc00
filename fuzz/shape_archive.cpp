// The shapes' text archive as pasted from the clipboard: the input is the pasted text, read
// into a comment plane by the shape factory with a stand-in shape in each comment row (the
// catalogue's own shapes install themselves there when they exist), then written out and
// read again, which must give back as many shapes. The same text is also read field by
// field with every reader of the archive, and each text value must survive its escaping.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ShapeStandIn.h"
#include "interface/IShapeProperty.h"
#include "shape/archive/Archive.h"
#include "shape/base/NormalShape.h"
#include "shape/base/Plane.h"
#include "shape/base/ShapeFactory.h"

namespace {

using zel::IShape;
using zel::tools::string;
using namespace zel::shape;

void ReadEveryField(const string& text)
{
    archive::Archive archive;
    archive.Text(text);
    for (int kind = 0; !archive.IsEnd(); kind = (kind + 1) % 10) {
        const int before = archive.Position();
        switch (kind) {
        case 0: { uint32_t v; archive.Read(v); break; }
        case 1: { zel::tools::direct2d::rectf v; archive.Read(v); break; }
        case 2: { zel::tools::direct2d::font v; archive.Read(v); break; }
        case 3: { zel::tools::graphic::pointd v; archive.Read(v); break; }
        case 4: { zel::tools::direct2d::color v; archive.Read(v); break; }
        case 5: {
            string v;
            archive.Read(v);
            if (archive::Archive::Unescape(archive::Archive::Escape(v.Safe())) != v) {
                std::fprintf(stderr, "a text value does not survive its escaping\n");
                std::abort();
            }
            break;
        }
        case 6: { bool v; archive.Read(v); break; }
        case 7: { double v; archive.Read(v); break; }
        case 8: { float v; archive.Read(v); break; }
        default: { int v; archive.Read(v); break; }
        }
        if (archive.Position() <= before && !archive.IsEnd()) {
            std::fprintf(stderr, "a read did not move on\n");
            std::abort();
        }
    }
}

}  // namespace

void zel::fuzz::Prepare()
{
    for (uint32_t type = IShape::eCommentLine; type <= IShape::eCommentText; ++type)
        base::InstallShapeCreator(static_cast<IShape::eType>(type), &zel::fuzz::MakeShape);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const string text = zel::fuzz::Utf8(data, size);

    archive::Archive pasted;
    pasted.Text(text);
    base::Plane plane(base::Plane::eComment, nullptr);
    zel::tools::container::set<base::Shape> loaded(true);
    plane.Load(pasted, &loaded);
    if (loaded.Size() != plane.List().Size())
        std::abort();

    archive::Archive copied;
    plane.Save(copied);
    archive::Archive again;
    again.Text(copied.Text());
    base::Plane second(base::Plane::eComment, nullptr);
    second.Load(again, nullptr);
    if (second.List().Size() != plane.List().Size()) {
        std::fprintf(stderr, "%d shapes written, %d read back\n", plane.List().Size(), second.List().Size());
        std::abort();
    }

    ReadEveryField(text);
    return 0;
}

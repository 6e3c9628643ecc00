#pragma once

#include <QPainterPath>

#include <memory>

#include "tools/direct2d/types.h"

namespace zel::tools::direct2d {

// A path geometry made by the factory: figures of lines and curves, filled by the even-odd
// rule. It is written once through its sink and is unchanging afterwards. Copies share it.
// Threads: written by one thread; read by any once the sink is closed.
class path {
public:
    // Writes the figures of a path; Close() (or the sink's end) fixes them.
    class sink {
    public:
        ~sink();
        sink(sink&& other) noexcept;
        sink(const sink&) = delete;
        sink& operator=(const sink&) = delete;
        sink& operator=(sink&&) = delete;

        bool IsOpen() const { return static_cast<bool>(mBody); }
        // filled: whether the figure takes part in fills (hollow figures are only outlined).
        void BeginFigure(const pointf& start, bool filled = true);
        void AddLine(const pointf& to);
        void AddBezier(const pointf& c1, const pointf& c2, const pointf& to);
        void EndFigure(bool closed);
        void Close();

    private:
        friend class path;
        sink() = default;
        struct body;
        std::shared_ptr<body> mBody;
    };

    path() = default;

    bool IsEmpty() const { return !mBody; }
    // A sink for this path; an empty sink (IsOpen() false) when the path was opened before.
    sink Open();
    void Release() { mBody.reset(); }

    // The figures that take part in fills and all figures (for outlines).
    const QPainterPath& Fill() const;
    const QPainterPath& Outline() const;

private:
    friend class factory;
    struct body {
        QPainterPath fill;
        QPainterPath outline;
        bool opened = false;
    };
    std::shared_ptr<body> mBody;
};

}  // namespace zel::tools::direct2d

#pragma once
// The glyph trees that Paintbox draws: measurements, glyphs, compositions and the notifications that travel
// through a tree. Glyphs are held by boost::shared_ptr; parent and observer links are plain pointers.
// Trees are built, measured, drawn and notified on the UI thread only.
#include <afx.h>
#include <vector>
#include <boost/shared_ptr.hpp>
#include "Observer.h"

// A length or coordinate in device pixels and what it is relative to.
class CMeasurement {
public:
    // What the renderer adds to m_value to make a coordinate.
    enum Relativity : int {
        Absolute = 0,    // nothing: a coordinate of the drawing surface
        Composition = 1, // the origin of the innermost composition being drawn
        Pen = 2,         // the pen
        ViewWidth = 3,   // the width of the view rectangle, on either axis
        ViewHeight = 4,  // the height of the view rectangle, on either axis
    };

    CMeasurement() : m_value(0), m_relativity(Pen) {}
    CMeasurement(int value, Relativity relativity) : m_value(value), m_relativity(relativity) {}
    bool operator==(const CMeasurement& other) const
    {
        return m_value == other.m_value && m_relativity == other.m_relativity;
    }
    bool operator!=(const CMeasurement& other) const { return !(*this == other); }

    int m_value;
    Relativity m_relativity;
};
static_assert(sizeof(CMeasurement) == 8, "a measurement is two 32-bit fields");

// Axes of ContributesTo.
enum : int { GLYPH_AXIS_X = 1, GLYPH_AXIS_Y = 2 };

// A click position in the view's scrolled (drawing) coordinates.
class CNotifyPoint : public INTERNAL_IFC::IUnknownParms {
public:
    explicit CNotifyPoint(POINT point = POINT{0, 0}) : m_point(point) {}
    POINT m_point;
};

// The line a line composition stands for (its text line's number).
class CNotifyLine : public INTERNAL_IFC::IUnknownParms {
public:
    explicit CNotifyLine(int line = 0) : m_line(line) {}
    int m_line;
};

namespace INTERNAL_IFC {

class IRenderer;

class IGlyph {
public:
    virtual ~IGlyph() {}
    // Draws at the renderer's pen and leaves the pen where the glyph ends.
    virtual void Draw(IRenderer* renderer) = 0;
    // Whether the size on that axis (GLYPH_AXIS_X, GLYPH_AXIS_Y) counts when a composition adds up children.
    virtual bool ContributesTo(int axis) = 0;
    virtual CMeasurement& GetWidth(CMeasurement& width) = 0;
    virtual CMeasurement& GetHeight(CMeasurement& height) = 0;
};

class IComposition {
public:
    virtual ~IComposition() {}
    virtual void Add(const boost::shared_ptr<IGlyph>& glyph) = 0;
    // How far the pen moves from the composition's origin while it draws (or an absolute coordinate).
    virtual CMeasurement& GetWidth(CMeasurement& width) = 0;
    virtual CMeasurement& GetHeight(CMeasurement& height) = 0;
    // Drops the cached sizes here and in every parent.
    virtual void Invalidate() = 0;
    virtual void SetParent(IComposition* parent) = 0;
    virtual int GetCount() = 0;
    // glyphs becomes a copy of the children.
    virtual void GetGlyphs(std::vector<boost::shared_ptr<IGlyph>>& glyphs) = 0;
    // The pen before and after the last drawing; {-1, -1} before the first.
    virtual void GetStartPosition(POINT& position) = 0;
    virtual void GetEndPosition(POINT& position) = 0;
};

class IMultiLineComposition {
public:
    virtual ~IMultiLineComposition() {}
    // The first child line composition with that line id (not owned), or null.
    virtual IComposition* FindLine(int id) = 0;
    // The line id of the first child line whose last drawn span holds the point's y; -1 when none.
    virtual int LineFromPoint(const POINT* point) = 0;
};

// An observer that takes clicks only inside a rectangle.
class IObserverGraphic {
public:
    virtual ~IObserverGraphic() {}
    // Where it was last drawn.
    virtual void GetRect(RECT& rect) = 0;
};

class IGlyphPosition {
public:
    virtual ~IGlyphPosition() {}
    // The pen at which the glyph was last drawn.
    virtual void GetPosition(POINT& position) = 0;
};

// The composer's sink: adds a glyph to the target and lets the layout manager measure in its font.
class IAddToComposition {
public:
    virtual ~IAddToComposition() {}
    virtual void Add(const boost::shared_ptr<IGlyph>& glyph) = 0;
    virtual void GetComposition(boost::shared_ptr<IComposition>& composition) = 0;
};

} // namespace INTERNAL_IFC

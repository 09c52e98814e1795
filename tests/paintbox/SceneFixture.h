#pragma once
// A composing and drawing pass over a memory DC: the screen layout manager prepared for a view, the
// composer, the renderer and a contents view stand-in, and helpers that walk the trees they make.
#include <gtest/gtest.h>
#include <typeinfo>
#include "ContentsViewComposer.h"
#include "ContentsViewLayoutMgr.h"
#include "ContentsViewRenderer.h"
#include "FileGraphic.h"
#include "GlyphFaces.h"
#include "GlyphText.h"
#include "PaintboxFixture.h"

namespace PaintboxFixture {

// Every leaf of a tree in drawing order.
inline void Leaves(INTERNAL_IFC::IComposition* tree, std::vector<boost::shared_ptr<INTERNAL_IFC::IGlyph>>& out)
{
    std::vector<boost::shared_ptr<INTERNAL_IFC::IGlyph>> children;
    tree->GetGlyphs(children);
    for (const auto& child : children) {
        if (auto* inner = dynamic_cast<INTERNAL_IFC::IComposition*>(child.get()))
            Leaves(inner, out);
        else
            out.push_back(child);
    }
}

// The texts of the text glyphs of a tree, in order.
inline std::vector<std::wstring> Texts(INTERNAL_IFC::IComposition* tree)
{
    std::vector<boost::shared_ptr<INTERNAL_IFC::IGlyph>> leaves;
    Leaves(tree, leaves);
    std::vector<std::wstring> texts;
    for (const auto& leaf : leaves) {
        if (auto* text = dynamic_cast<CGlyphText*>(leaf.get()))
            texts.push_back(std::wstring(text->GetText().GetString()));
    }
    return texts;
}

template <class T> int CountOf(INTERNAL_IFC::IComposition* tree)
{
    std::vector<boost::shared_ptr<INTERNAL_IFC::IGlyph>> leaves;
    Leaves(tree, leaves);
    int count = 0;
    for (const auto& leaf : leaves)
        count += dynamic_cast<T*>(leaf.get()) != nullptr;
    return count;
}

struct Scene {
    MemoryCanvas canvas;
    RECT view;
    CContentsViewOptions options;
    boost::shared_ptr<FakeTermMgr> terms{new FakeTermMgr};
    boost::shared_ptr<INTERNAL_IFC::ILayoutMgr> layout;
    boost::shared_ptr<INTERNAL_IFC::IContentsViewComposer> composer;
    CContentsViewRenderer renderer;
    FakeSite site;

    Scene(int width, int height, int fontHeight, bool dark = false)
        : canvas(width, height, dark ? RGB(30, 30, 30) : RGB(255, 255, 255)),
          view{0, 0, width, height},
          options(MakeOptions(fontHeight, dark))
    {
        (void)PAINTBOX::CreateContentsViewComposer(&composer);
    }

    // The screen layout manager prepared for the view; made on the first call and then kept, as the view
    // keeps it (its trees hold glyphs that the layout manager owns).
    void Layout(bool wordWrap = true, int lastLine = 100, int truncation = 0, bool separators = false)
    {
        if (!layout)
            (void)PAINTBOX::CreateContentsViewLayoutMgr(&layout);
        boost::shared_ptr<ISearchTermMgr> manager = terms;
        layout->Layout(canvas.DC(), nullptr, &view, wordWrap, separators, lastLine, truncation, &options, &manager);
    }

    // The items' trees under one composition, as the view stacks them.
    boost::shared_ptr<INTERNAL_IFC::IComposition> Compose(std::vector<boost::shared_ptr<CFileGraphic>>& files)
    {
        boost::shared_ptr<INTERNAL_IFC::IComposition> root;
        (void)PAINTBOX::CreateBlankComposition(&root);
        boost::shared_ptr<INTERNAL_IFC::IGlyph> origin;
        (void)PAINTBOX::CreatePositioner(&origin, 0, 0, CMeasurement::Absolute);
        root->Add(origin);
        for (const auto& file : files) {
            boost::shared_ptr<INTERNAL_IFC::IComposition> tree;
            file->Compose(tree, &site, layout, composer, true);
            root->Add(boost::dynamic_pointer_cast<INTERNAL_IFC::IGlyph>(tree));
        }
        return root;
    }

    void Draw(const boost::shared_ptr<INTERNAL_IFC::IComposition>& tree, bool band = true)
    {
        const RECT noBand{-1, -1, -1, -1};
        renderer.Begin(canvas.DC(), nullptr, band ? &view : &noBand);
        POINT origin{0, 0};
        renderer.SetPosition(&origin);
        boost::dynamic_pointer_cast<INTERNAL_IFC::IGlyph>(tree)->Draw(&renderer);
        layout->EndLayout();
    }

    std::vector<boost::shared_ptr<CFileGraphic>> Files(const std::vector<boost::shared_ptr<FakeItem>>& items,
                                                       bool expanded)
    {
        std::vector<boost::shared_ptr<CFileGraphic>> files;
        site.m_files.clear();
        for (const auto& item : items) {
            const int64_t value = expanded ? 1 : 0;
            item->m_cache.SetValue(ITEMPROP_EXPANDED, &value);
            files.push_back(boost::shared_ptr<CFileGraphic>(new CFileGraphic(item)));
            site.m_files.push_back(files.back().get());
        }
        return files;
    }

    // The tree of one group of a file, its line graphics built first.
    boost::shared_ptr<INTERNAL_IFC::IComposition> GroupTree(CFileGraphic& file, int index)
    {
        boost::shared_ptr<INTERNAL_IFC::IComposition> tree;
        file.Compose(tree, &site, layout, composer, true);
        file.GetLineGraphic(index)->GetComposition(tree, &site, layout, composer);
        return tree;
    }

    int Slot(int slot, int axis) { return GlyphSize(*layout->GetGlyph(slot), axis).m_value; }
};

} // namespace PaintboxFixture

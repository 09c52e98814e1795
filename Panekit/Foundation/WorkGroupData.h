#pragma once
// How the part from start to start + size of total maps a child progress into its parent's range.
#include "WorkProgress.h"

class CWorkGroupData : public INTERNAL_IFC::IWorkData {
public:
    // scale = size / total and offset = start / total; parent and root are not owned.
    CWorkGroupData(double scale, double offset, INTERNAL_IFC::IParentProgress* parent,
                   INTERNAL_IFC::IParentProgress* root);
    // (position / total) x scale + offset; a total below 1 counts as the whole group.
    double GetFraction(int64_t position, int64_t total) override;
    INTERNAL_IFC::IParentProgress* GetParent() override { return m_parent; }
    INTERNAL_IFC::IParentProgress* GetRoot() override { return m_root; }

private:
    double m_scale;
    double m_offset;
    INTERNAL_IFC::IParentProgress* m_parent;
    INTERNAL_IFC::IParentProgress* m_root;
};

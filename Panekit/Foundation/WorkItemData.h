#pragma once
// How item index of count equal parts maps a child progress into its parent's range.
#include "WorkProgress.h"

class CWorkItemData : public INTERNAL_IFC::IWorkData {
public:
    // parent and root are not owned: the child must not outlive them.
    CWorkItemData(double index, double count, INTERNAL_IFC::IParentProgress* parent,
                  INTERNAL_IFC::IParentProgress* root);
    // (position / total + index) / count; a total below 1 counts as a full item, a count of 0 or less as all.
    double GetFraction(int64_t position, int64_t total) override;
    INTERNAL_IFC::IParentProgress* GetParent() override { return m_parent; }
    INTERNAL_IFC::IParentProgress* GetRoot() override { return m_root; }

private:
    double m_index;
    double m_count;
    INTERNAL_IFC::IParentProgress* m_parent;
    INTERNAL_IFC::IParentProgress* m_root;
};

/*
 * Gives list tests an item whose integer key doubles as its id. One helper builds an item from a
 * key, and the other reads the key back through the interface, with -1 for a null pointer.
 */
#pragma once
// A result item with a name and nothing else, for list tests.
#include <boost/make_shared.hpp>
#include "ContainerItem.h"

class CFakeItem : public INTERNAL_IFC::IContainerItem
{
public:
    explicit CFakeItem(int key) : m_key(key) {}
    uint64_t GetId() override { return static_cast<uint64_t>(m_key); }
    boost::shared_ptr<INTERNAL_IFC::IContainer> GetContainer() override { return {}; }
    int m_key;
};

inline boost::shared_ptr<INTERNAL_IFC::IContainerItem> MakeItem(int key)
{
    return boost::make_shared<CFakeItem>(key);
}

inline int KeyOf(const boost::shared_ptr<INTERNAL_IFC::IContainerItem>& item)
{
    return item ? static_cast<int>(item->GetId()) : -1;
}

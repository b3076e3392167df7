#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace arbor
{
/**
    Keeps one object per suitable child of a tree, in the children's order, and follows the
    tree as children are added, removed, moved, or the tree handle is pointed elsewhere.

    ObjectType must have a public juce::ValueTree member named `state` holding the child it
    stands for. The list owns nothing: objects are made and released only through the hooks,
    so the deriving class decides their lifetime. Its destructor must hand every remaining
    object to deleteObject (last first); the base cannot, as the hooks are gone by then.

    The callbacks run on the thread that edits the tree; CriticalSectionType guards `objects`
    while they change it, for deriving classes that read the array elsewhere.
*/
template <typename ObjectType, typename CriticalSectionType = juce::DummyCriticalSection>
class ValueTreeObjectList : public juce::ValueTree::Listener
{
public:
    explicit ValueTreeObjectList (const juce::ValueTree& parentTree) : parent (parentTree)
    {
        parent.addListener (this);
    }

    ~ValueTreeObjectList() override
    {
        // The deriving class should have released its objects in its own destructor.
        jassert (objects.isEmpty());
        parent.removeListener (this);
    }

    /** Creates the objects for the current children. Called once the deriving class is ready. */
    void rebuildObjects()
    {
        for (const auto& child : parent)
            if (isSuitableType (child))
                if (auto* object = createNewObject (child))
                    objects.add (object);
    }

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}

    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child) override
    {
        // Listeners hear about every descendant; only direct children are mirrored.
        if (child.getParent() != parent || ! isSuitableType (child))
            return;

        const auto index = parent.indexOf (child);
        auto* object = createNewObject (child);

        if (object == nullptr)
            return;

        {
            const typename CriticalSectionType::ScopedLockType lock (arrayLock);

            if (index == parent.getNumChildren() - 1)
                objects.add (object);
            else
                objects.addSorted (*this, object);
        }

        newObjectAdded (object);
    }

    void valueTreeChildRemoved (juce::ValueTree& exParent, juce::ValueTree& child, int) override
    {
        if (exParent != parent || ! isSuitableType (child))
            return;

        const auto index = indexOfObjectFor (child);

        if (index < 0)
            return;

        ObjectType* object;

        {
            const typename CriticalSectionType::ScopedLockType lock (arrayLock);
            object = objects.removeAndReturn (index);
        }

        objectRemoved (object);
        deleteObject (object);
    }

    void valueTreeChildOrderChanged (juce::ValueTree& tree, int, int) override
    {
        if (tree != parent)
            return;

        {
            const typename CriticalSectionType::ScopedLockType lock (arrayLock);

            if (objects.size() > 1)
                objects.sort (*this);
        }

        objectOrderChanged();
    }

    void valueTreeRedirected (juce::ValueTree&) override
    {
        deleteAllObjects();
        rebuildObjects();
    }

    virtual bool isSuitableType (const juce::ValueTree&) const = 0;
    /** May return null to leave a child without an object. */
    virtual ObjectType* createNewObject (const juce::ValueTree&) = 0;
    virtual void deleteObject (ObjectType*) = 0;
    virtual void newObjectAdded (ObjectType*) = 0;
    virtual void objectRemoved (ObjectType*) = 0;
    virtual void objectOrderChanged() = 0;

    /** Orders objects by their child's position; used by the sorted insert and the re-sort. */
    int compareElements (ObjectType* first, ObjectType* second) const
    {
        return parent.indexOf (first->state) - parent.indexOf (second->state);
    }

protected:
    /** Hands every object to deleteObject, last first, without objectRemoved calls. */
    void deleteAllObjects()
    {
        while (! objects.isEmpty())
        {
            ObjectType* object;

            {
                const typename CriticalSectionType::ScopedLockType lock (arrayLock);
                object = objects.removeAndReturn (objects.size() - 1);
            }

            deleteObject (object);
        }
    }

    int indexOfObjectFor (const juce::ValueTree& child) const
    {
        for (int i = 0; i < objects.size(); ++i)
            if (objects.getUnchecked (i)->state == child)
                return i;

        return -1;
    }

    juce::Array<ObjectType*> objects;
    CriticalSectionType arrayLock;
    juce::ValueTree parent;

private:
    JUCE_DECLARE_NON_COPYABLE (ValueTreeObjectList)
};

/** A tree listener that only cares about property changes. */
class ValueTreePropertyChangeListener : public juce::ValueTree::Listener
{
public:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override = 0;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree&) override {}
};
}

#pragma once

#include <string>
#include <vector>

namespace orv {

// What the language table needs to know about a form and the components it owns. The widget
// layer implements it over its windows; texts cross this interface as GBK bytes.
class ITranslatable
{
public:
    virtual ~ITranslatable() = default;
    virtual std::string Name() const = 0;
    // 99 marks a form or control that is never translated.
    virtual int Tag() const = 0;
    // A component whose caption comes from an action object is left to the action.
    virtual bool HasAction() const { return false; }
    virtual bool HasCaption() const = 0;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string &caption) = 0;
};

class ITranslatableForm : public ITranslatable
{
public:
    // The components owned by the form, in creation order.
    virtual std::vector<ITranslatable *> Components() = 0;
    // Repainting is held back between these two calls.
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
};

} // namespace orv

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A feature class binds its handlers as one table of {name, &Class::member}
// in its constructor; a name missing from commandnames.h or a member that
// does not exist stops the build. A member takes nothing, the item's tag, the
// active tab, the active tab and the tag, or a value that its row fixes
// (with or without the active tab). What a member returns is dropped.
#include "core/appcontext.h"
#include "core/commandnames.h"
#include "core/commandregistry.h"
#include "core/tabslots.h"

#include <concepts>
#include <functional>
#include <initializer_list>
#include <type_traits>

template <class Owner>
class Command {
public:
    using Run = std::function<void(Owner& owner, TabSlots& tabs, int tag)>;

    template <class R, class C>
        requires std::derived_from<Owner, C>
    Command(CommandName name, R (C::*member)())
        : name_(name), run_([member](Owner& o, TabSlots&, int) { (void)(o.*member)(); })
    {
    }
    template <class R, class C>
        requires std::derived_from<Owner, C>
    Command(CommandName name, R (C::*member)(int tag))
        : name_(name), run_([member](Owner& o, TabSlots&, int tag) { (void)(o.*member)(tag); })
    {
    }
    template <class R, class C>
        requires std::derived_from<Owner, C>
    Command(CommandName name, R (C::*member)(Document& tab))
        : name_(name), run_([member](Owner& o, TabSlots& tabs, int) { (void)(o.*member)(tabs.active()); })
    {
    }
    template <class R, class C>
        requires std::derived_from<Owner, C>
    Command(CommandName name, R (C::*member)(Document& tab, int tag))
        : name_(name), run_([member](Owner& o, TabSlots& tabs, int tag) { (void)(o.*member)(tabs.active(), tag); })
    {
    }
    template <class R, class C, class A>
        requires std::derived_from<Owner, C>
    Command(CommandName name, R (C::*member)(A), std::type_identity_t<A> value)
        : name_(name), run_([member, value](Owner& o, TabSlots&, int) { (void)(o.*member)(value); })
    {
    }
    template <class R, class C, class A>
        requires std::derived_from<Owner, C>
    Command(CommandName name, R (C::*member)(Document& tab, A), std::type_identity_t<A> value)
        : name_(name), run_([member, value](Owner& o, TabSlots& tabs, int) { (void)(o.*member)(tabs.active(), value); })
    {
    }

    CommandName name() const { return name_; }
    const Run& run() const { return run_; }

private:
    CommandName name_;
    Run run_;
};

// Registers each row's member on owner, which outlives the registry's use.
template <class Owner>
void bindCommands(AppContext& ctx, Owner& owner, std::initializer_list<Command<Owner>> table)
{
    TabSlots& tabs = ctx.tabs;
    for (const Command<Owner>& command : table)
        ctx.commands.add(command.name().toString(),
                         [&owner, &tabs, run = command.run()](int tag) { run(owner, tabs, tag); });
}

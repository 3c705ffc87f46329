// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Handlers by name. Feature classes bind their handlers here through a table
// (commandtable.h); the menu table names them, so a row whose handler is not
// registered stays disabled.
#include "core/commandnames.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class CommandRegistry {
public:
    using Handler = std::function<void(int tag)>;

    // Also a stand-in under any name, as tests put one in.
    void add(const QString& name, Handler handler) { handlers_[name] = std::move(handler); }
    bool has(const QString& name) const { return handlers_.count(name) != 0; }
    bool has(CommandName name) const { return has(name.toString()); }
    // Runs the handler; false when none is registered under that name.
    bool run(const QString& name, int tag) const
    {
        const auto it = handlers_.find(name);
        if (it == handlers_.end())
            return false;
        it->second(tag);
        return true;
    }

    // Every registered name, sorted.
    QStringList names() const
    {
        QStringList all;
        for (const auto& entry : handlers_)
            all << entry.first;
        return all;
    }

private:
    std::map<QString, Handler> handlers_;
};

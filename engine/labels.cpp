// The label chain's index: every LABEL, USER_FUNCTION and cSUBLINK by its
// pooled name, so a jump, a call or a restore finds its target without
// walking the chain. Each name keeps its commands in chain order, so the
// first one a lookup accepts is the one a walk of the chain would find.
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/calls.h"
#include "engine/command.h"
#include "engine/flow.h"
#include "engine/symbols.h"

static std::unordered_map<const char *, std::vector<command *>> labels_by_name;

static const char *label_name(const command *c) {
    if (c->type == cSUBLINK && c->pointer) return (const char *)c->pointer;
    if (c->name) return c->name;
    return c->pointer ? (const char *)c->pointer : "";
}

void index_label(command *cmd) {
    if (cmd->type != LABEL && cmd->type != USER_FUNCTION && cmd->type != cSUBLINK) return;
    labels_by_name[intern_name(label_name(cmd))].push_back(cmd);
}

// The commands named `name` (a name never given to a label has none).
static const std::vector<command *> *named(const char *name) {
    const char *key = find_pooled(name);
    if (!key) return nullptr;
    auto it = labels_by_name.find(key);
    return it == labels_by_name.end() ? nullptr : &it->second;
}

command *find_label(const char *name, int flags) {
    if (!name) return nullptr;
    const std::vector<command *> *list;
    if (flags & smGLOBAL) {
        size_t len = strcspn(name, "@");
        list = name[len] ? named(std::string(name, len).c_str()) : named(name);
    } else {
        list = named(name);
    }
    if (!list) return nullptr;
    for (command *c : *list) {
        bool kind = (c->type == USER_FUNCTION && (flags & smSUB)) ||
                    (c->type == cSUBLINK && (flags & smLINK)) || (c->type == LABEL && (flags & smLABEL));
        if (kind) return c->type == cSUBLINK ? c->next : c;
    }
    return nullptr;
}

// The first LABEL of `list`, or null.
static command *first_label(const std::vector<command *> *list) {
    if (list)
        for (command *c : *list)
            if (c->type == LABEL) return c;
    return nullptr;
}

command *find_label_either(const char *name) {
    if (!name) return nullptr;
    command *whole = first_label(named(name));
    size_t cut = strcspn(name, "@");
    if (!name[cut]) return whole;
    command *short_form = first_label(named(std::string(name, cut).c_str()));
    if (!whole) return short_form;
    if (!short_form) return whole;
    // Commands join the chain in the order they are made.
    return short_form->serial < whole->serial ? short_form : whole;
}

// The shared body of the statement classes that exist only as names of the
// node model (ALTER TABLE, CREATE VIEW, DROP VIEW, GRANT, REVOKE, SET
// CATALOG, SET SCHEMA): those statements are refused before a tree is
// built, so the classes stay abstract and no object of them can exist.
// Visiting one calls nothing.
#pragma once

#include "VAZAziruz/AETree/AENodeType.h"

#define AE_REFUSED_STATEMENT_BODY(name, kind)                                                               \
public:                                                                                                     \
    void AcceptVisitor(AENodeVisitor&) override {}                                                          \
    AENodeType GetNodeType() const override { return (kind); }                                              \
    Support::tolva_wstring GetLogString() const override { return Support::tolva_wstring(L"AE" #name); }    \
    AE##name* GetAs##name() override { return this; }                                                       \
    const AE##name* GetAs##name() const override { return this; }                                           \
                                                                                                            \
protected:                                                                                                  \
    AE##name() {}

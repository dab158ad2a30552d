#pragma once
// The link-variable table KPLINK32: named, sized blocks of bytes in one shared block through which the
// programs of the system address each other. A program binds a pointer to a link variable by name once
// and from then on reads and writes the value through it; every program that binds the same name gets
// the same bytes.
//
// Layout (little-endian, packed): u16 UserCount, u16 EntryCount, then the entries one after another,
// each the name as first registered with a terminating 0, a u16 Size and Size data bytes. Entries are
// never moved or removed while the block exists; names match without regard to case.
#include <cstddef>
#include <cstdint>
#include <string>

constexpr const char* LinkTableName = "KPLINK32";
constexpr size_t LinkTableSize = 50000;

// Opens (or creates, empty) the table and counts this program as a user; the first call also arranges
// for CloseLinkTable at program end. The other routines open the table themselves when needed.
// False when the shared block cannot be opened.
bool OpenLinkTable();
// Uncounts this program and unmaps the table; the last program out removes it.
void CloseLinkTable();

// The turn at the table across the programs that share it, for a request and the wait for its answer
// (runtimelink.h owns its use): true once this program holds it, or when it has not opened the table
// (no variable of it to write); false when another program kept it for all of waitMs. The table's own
// section, which the routines here take, never waits for the turn.
bool TakeLinkTurn(uint32_t waitMs);
void GiveLinkTurn();

// True with address = the variable's data when name is in the table. Otherwise false with address =
// where a new entry would go, or nullptr when the table is empty (or unusable).
bool FindLinkVariable(const std::string& name, void*& address);

// The data of the variable name, appended with size zero bytes when it is not there yet (an existing
// variable keeps its size). nullptr when the entry would not fit in the table, the name holds a 0
// byte, or the table is unusable.
void* RegisterLinkVariable(const std::string& name, uint16_t size);

// target = RegisterLinkVariable(name, size); nullptr when size is outside 0..65535, or when the
// variable exists with fewer than size bytes: the binder would write past it into the next entry.
void BindLinkVariable(const std::string& name, void*& target, int size);

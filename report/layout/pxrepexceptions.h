// report/layout/pxrepexceptions.h — the errors of the report engine. Each carries only its
// Japanese message and the system's type name.
#pragma once

// lower layers
#include "core/exceptions.h"

// std
#include <string>

namespace mirume {

// SetName on an element that belongs to no report.
class EPxRepNotAssignOwner : public Exception
{
public:
    EPxRepNotAssignOwner();
};

// SetName with a name another element of the same report already has.
class EPxRepDuplicateIdentifier : public Exception
{
public:
    explicit EPxRepDuplicateIdentifier(const std::string &name);
};

// BindFields before a report exists.
class EPxRepNotReadyException : public Exception
{
public:
    EPxRepNotReadyException();
};

// Base of the report-set errors.
class EPapyrexException : public Exception
{
public:
    explicit EPapyrexException(std::string message, std::string className = "EPapyrexException");
};

// CreateSection gave no placed section for a template.
class EPxRepNotFoundCustomSection : public EPapyrexException
{
public:
    explicit EPxRepNotFoundCustomSection(const std::string &sectionName);
};

// A section operation that a concrete section class must provide.
class EPxRepAbstractError : public EPapyrexException
{
public:
    explicit EPxRepAbstractError(std::string message);
};

// A stored template whose objects do not fit together (an element listed by two reports, a
// picture kind that cannot be read, a NextText chain that closes on itself). Derived from the
// stream's own error so that callers treat it like any other damaged file.
class EPxRepDamagedTemplate : public EDeserializeException
{
public:
    explicit EPxRepDamagedTemplate(const std::string &message);
};

} // namespace mirume

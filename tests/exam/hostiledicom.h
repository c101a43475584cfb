#pragma once

#include <QByteArray>

#include <cstdint>

// Hostile DICOM bytes for the tests of the bounded reading, written byte by byte
// as the standard frames them (explicit VR little endian unless said).
namespace HostileDicom {

// Little-endian 16- and 32-bit values appended to the bytes.
void Le16(QByteArray& bytes, unsigned value);
void Le32(QByteArray& bytes, std::uint32_t value);

// A private sequence (7FF1,1001) nested depth deep, undefined lengths, after the
// private creator (7FF1,0010) "HOSTILE": appended to a data set's elements.
QByteArray NestedSequence(int depth, bool implicit = false);
// The same with defined lengths throughout.
QByteArray NestedDefinedSequence(int depth);
// A Part 10 file around a data set: preamble, "DICM", the meta group with the
// transfer syntax, then the data set's bytes as given.
QByteArray Part10(const QByteArray& dataset, const QByteArray& transferSyntax);
// Raw deflate, as the deflated transfer syntax carries the data set.
QByteArray Deflated(const QByteArray& bytes);

}  // namespace HostileDicom

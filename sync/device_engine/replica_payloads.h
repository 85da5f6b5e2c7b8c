// The payloads of the device replica's methods on the wire (README.md gives
// the layouts). The agent's side and the desktop's proxy both use them.
// Decoders take any bytes: what does not match a layout exactly (short,
// bytes left over, a count larger than the bytes there) decodes as nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/sync/wire/frame.h"
#include "sync/device_replica.h"

namespace sync_engine::replica_wire {

using Bytes = std::vector<std::uint8_t>;
using Input = std::span<const std::uint8_t>;

// The most a request or reply payload may hold: a frame less the request's
// or response's own fields (with room to spare).
inline constexpr std::size_t kMaxPayload = wire::kMaxFramePayload - 128;
// The status of a call whose request or reply would not fit in a frame
// (ERROR_BUFFER_OVERFLOW); the connection stays usable.
inline constexpr HRESULT kTooLargeForWire = HRESULT_FROM_WIN32(111);

// Method names, one per DeviceReplica call.
inline constexpr std::string_view kBeginRun = "replica.begin_run";
inline constexpr std::string_view kListEntries = "replica.list_entries";
inline constexpr std::string_view kReadEntry = "replica.read_entry";
inline constexpr std::string_view kWriteEntry = "replica.write_entry";
inline constexpr std::string_view kDeleteEntry = "replica.delete_entry";
inline constexpr std::string_view kConfirmEntry = "replica.confirm_entry";
inline constexpr std::string_view kEndRun = "replica.end_run";

// A partner bit or an oid.
Bytes EncodeNumber(std::uint32_t value);
std::optional<std::uint32_t> DecodeNumber(Input bytes);

// Whether a run completed: one byte, 0 or 1.
Bytes EncodeFlag(bool value);
std::optional<bool> DecodeFlag(Input bytes);

Bytes EncodeChanges(const std::vector<DeviceChange>& changes);
std::optional<std::vector<DeviceChange>> DecodeChanges(Input bytes);

Bytes EncodeOids(const std::vector<DWORD>& oids);
std::optional<std::vector<DWORD>> DecodeOids(Input bytes);

Bytes EncodePieces(const PacketPieces& pieces);
std::optional<PacketPieces> DecodePieces(Input bytes);

struct WriteRequest {
  DWORD oid = 0;
  PacketPieces pieces;
};
Bytes EncodeWriteRequest(const WriteRequest& request);
std::optional<WriteRequest> DecodeWriteRequest(Input bytes);

}  // namespace sync_engine::replica_wire

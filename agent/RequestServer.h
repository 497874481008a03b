#pragma once
// The WebSocket request server: one listener thread takes connections from
// the companion app on 127.0.0.1 one at a time, answers the handshake, reads
// one frame, carries out its request and closes the connection. It never
// sends a frame back.
#include <cstdint>
#include <functional>
#include <string>

// The listener thread's body; returns once stopListening is raised (or the
// socket cannot be set up, after which the program ends).
void ListenForPrintRequest1();

// Serves one accepted connection to its end and closes it.
void OnConnectionReceived1(int socket);

// Shutdown, from another thread: raises stopListening and wakes the
// listener's wait for a connection and a pending receive.
void StopListening();

// Clears stopListening before a new listener starts.
void ResetListener();

// The port the listener is bound to (0 before it is), as the system chose
// it when port.txt asks for 0.
uint16_t ListeningPort();

// A connection that sends nothing is dropped after this long.
constexpr int kReceiveTimeoutMs = 10000;

// Test seams: the receive time-out, and what ends the program when the
// listener cannot set up its socket (default: exit with code 0).
void SetReceiveTimeoutMs(int ms);
void SetProgramExit(std::function<void(int code)> exitProgram);

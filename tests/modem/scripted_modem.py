#!/usr/bin/python3
"""A GSM modem that answers AT commands on its standard input and output (socat puts it behind a
pseudo-terminal). It holds one received message until it is deleted, answers USSD requests, takes
messages to send, and writes every command and PDU it gets to the log file named first.
With the argument "silent" it never answers at all; with "slow=N" it takes N seconds to answer for each
part sent; with "failpart=N" the network refuses part N of every concatenated message."""

import sys

LOG = open(sys.argv[1], "a", buffering=1)
import time

OPTIONS = sys.argv[2:]
SILENT = "silent" in OPTIONS
SLOW = next((float(o[5:]) for o in OPTIONS if o.startswith("slow=")), 0.0)
FAIL_PART = next((int(o[9:]) for o in OPTIONS if o.startswith("failpart=")), 0)
SENDER = "6281234567890"
INCOMING = "SALDO 2026001"
USSD_ANSWER = "Sisa pulsa Anda Rp5.000"


def semi_octets(digits):
    if len(digits) % 2:
        digits += "F"
    return "".join(digits[i + 1] + digits[i] for i in range(0, len(digits), 2))


def pack7(text):
    bits, count, out = 0, 0, []
    for ch in text:
        bits |= (ord(ch) & 0x7F) << count
        count += 7
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits & 0xFF)
    return "".join("%02X" % b for b in out)


def deliver_pdu():
    tpdu = "04" + "%02X" % len(SENDER) + "91" + semi_octets(SENDER) + "00" + "00"
    tpdu += semi_octets("261214100200") + "00"
    tpdu += "%02X" % len(INCOMING) + pack7(INCOMING)
    return "00" + tpdu, len(tpdu) // 2


inbox = {1: deliver_pdu()}
out = sys.stdout.buffer


def send(text):
    out.write(text.encode())
    out.flush()


def reply(*lines, final="OK"):
    send("".join("\r\n" + line + "\r\n" for line in lines) + "\r\n" + final + "\r\n")


def answer(cmd):
    up = cmd.upper()
    if up.startswith("AT+CSCS=?"):
        return reply('+CSCS: ("GSM","UCS2","IRA","8859-1")')
    if up.startswith("AT+CSCS?"):
        return reply('+CSCS: "GSM"')
    if up.startswith("AT+CNMI=?"):
        return reply("+CNMI: (0-2),(0-3),(0-3),(0-2),(0,1)")
    if up.startswith("AT+CMGF=?"):
        return reply("+CMGF: (0,1)")
    if up.startswith("AT+CGMI"):
        return reply("Kalvoro")
    if up.startswith("AT+CGMM"):
        return reply("Scripted Modem")
    if up.startswith("AT+CGMR"):
        return reply("1.0")
    if up.startswith("AT+CGSN") or up.startswith("AT+CIMI"):
        return reply("356938035643809")
    if up.startswith("AT+CPIN?"):
        return reply("+CPIN: READY")
    if up.startswith("AT+CSCA?"):
        return reply('+CSCA: "+6281100000",145')
    if up.startswith("AT+CPMS=?"):
        return reply('+CPMS: ("SM"),("SM"),("SM")')
    if up.startswith("AT+CPMS?"):
        return reply('+CPMS: "SM",%d,10,"SM",%d,10,"SM",%d,10' % ((len(inbox),) * 3))
    if up.startswith("AT+CPMS="):
        return reply("+CPMS: %d,10,%d,10,%d,10" % ((len(inbox),) * 3))
    if up.startswith("AT+CMGL"):
        lines = []
        for index, (pdu, length) in sorted(inbox.items()):
            lines += ["+CMGL: %d,0,,%d" % (index, length), pdu]
        return reply(*lines)
    if up.startswith("AT+CMGR="):
        index = int(up.split("=")[1])
        if index in inbox:
            pdu, length = inbox[index]
            return reply("+CMGR: 0,,%d" % length, pdu)
        return reply(final="+CMS ERROR: 321")
    if up.startswith("AT+CMGD="):
        inbox.pop(int(up.split("=")[1].split(",")[0]), None)
        return reply()
    if up.startswith("AT+CUSD=1"):
        reply()
        return send('\r\n+CUSD: 0,"%s",15\r\n' % USSD_ANSWER)
    if up.startswith("AT+CFUN") or up.startswith("AT+CHUP") or up.startswith("AT+CUSD") or up.startswith("AT+CMGF=") or up.startswith("AT+CNMI=") or up in ("AT", "ATE1", "ATZ", "AT&F", "ATE0") or up.startswith("AT+CMEE") or up.startswith("AT+CSCS="):
        return reply()
    return reply(final="ERROR")


def main():
    buffer = b""
    pdu_mode = False
    while True:
        chunk = sys.stdin.buffer.read1(256) if hasattr(sys.stdin.buffer, "read1") else sys.stdin.buffer.read(1)
        if not chunk:
            return
        if SILENT:
            continue
        buffer += chunk
        while True:
            if pdu_mode:
                end = buffer.find(b"\x1a")
                if end < 0:
                    break
                pdu = buffer[:end].decode(errors="replace")
                buffer = buffer[end + 1:]
                pdu_mode = False
                LOG.write("PDU " + pdu + "\n")
                if SLOW:
                    time.sleep(SLOW)
                # The network refuses messages to 089912345678 (and, when told, one part of long ones: the
                # header 05 00 03 <ref> <total> <number>).
                udh = pdu.upper().find("050003")
                part = int(pdu[udh + 10:udh + 12], 16) if udh >= 0 else 0
                if "0C81809921436587" in pdu or (FAIL_PART and part == FAIL_PART):
                    reply(final="+CMS ERROR: 38")
                else:
                    reply("+CMGS: 17")
                continue
            end = buffer.find(b"\r")
            if end < 0:
                break
            cmd = buffer[:end].decode(errors="replace").lstrip("\x1b").strip()
            buffer = buffer[end + 1:].lstrip(b"\n")
            if not cmd:
                continue
            LOG.write("CMD " + cmd + "\n")
            send(cmd + "\r")
            if cmd.upper().startswith("AT+CMGS="):
                send("\r\n> ")
                pdu_mode = True
                continue
            answer(cmd)


main()

// A password is the keys pressed, not the characters a keyboard driver makes of them. The boot
// lock asks before any keyboard driver is loaded, when the BIOS reads every key as a US keyboard
// has it; KEYSET, WANDEL, LOCKON and LOCKOFF ask at the prompt, where KEYB may have loaded a
// German, French or other layout. So every password box takes each key by its place, the scan
// code, and makes of it the byte that a US keyboard gives for that key:
//
// - A typing key (the rows of digits and letters, the punctuation beside them and the key left of
//   Z on a 102-key keyboard) gives its US character, shifted when Shift was held. The case of a
//   letter key follows Shift and Caps Lock as on a US keyboard; Caps Lock acts on no other key.
//   Where the driver gave an ASCII letter, that letter's case tells the state of Shift when the
//   key went down (a key typed ahead keeps its Shift); a driver's character that is the key's
//   US shifted one tells the same.
// - With Ctrl (the driver gave a control character) a key gives the control character a US BIOS
//   gives, and nothing where a US BIOS gives none.
// - With Alt or AltGr held, a key gives 0 and then the code the BIOS gives for Alt with that key
//   without a driver (letters their scan code, the row of digits 78h to 83h), and nothing for the
//   punctuation keys, for which the BIOS gives nothing either.
// - Any other key keeps what the BIOS gave: an extended key 0 then its scan code, Enter 13,
//   Backspace 8, Esc 27, a character typed as its code with Alt on the keypad, a keypad key
//   (the keypad's decimal key gives "." under every driver).
//
// For every key that a US keyboard gives without a driver this is exactly what the BIOS gives, so
// the passwords set before stay valid.
#pragma once

#include <stdint.h>

#include "platform/machine_contract.h"

// The bytes of one key for a password: none, one, or 0 and a code.
struct PasswordKey {
    uint8_t count;
    uint8_t bytes[2];
};

PasswordKey password_key(KeyPress press);

// The next byte of a password as read_key gives bytes: the keys from read_key_press through
// password_key (a key of two bytes gives its second at the next call; keys of none are passed).
uint8_t read_password_key();

// What a US keyboard without a driver gives for typing `character`: the key's scan code (0 for a
// character no key of it types) with Shift or Ctrl as the character needs. For the machines that
// take keys as characters (the simulated PC's terminal, the test machine's script).
KeyPress us_key_press(uint8_t character);

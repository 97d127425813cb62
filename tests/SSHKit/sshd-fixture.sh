#!/bin/sh
# Runs a throw-away sshd for the loopback tests: everything it needs (host keys, client keys,
# authorized keys, configs and known-hosts files) is made in FOLDER, and it listens on
# 127.0.0.1 only, on PORT and on SECOND_PORT (a jump host must differ from its destination), in
# the foreground, until it is sent SIGTERM. Installs nothing.
#   sshd-fixture.sh FOLDER PORT SECOND_PORT
set -eu
folder=$1
port=$2
second_port=$3
sshd=/usr/sbin/sshd
[ -x "$sshd" ] || { echo "sshd is not installed" >&2; exit 77; }

# sshd refuses to start without its privilege separation folder.
mkdir -p /run/sshd

key() { ssh-keygen -q -t ed25519 -N '' -C "$1" -f "$folder/$1"; }
key host_key
key other_host_key
key client_key
cp "$folder/client_key.pub" "$folder/authorized_keys_root"

cat > "$folder/sshd_config" <<CONFIG
ListenAddress 127.0.0.1
Port $port
Port $second_port
HostKey $folder/host_key
AuthorizedKeysFile $folder/authorized_keys_%u
PidFile none
StrictModes no
UsePAM no
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
AllowTcpForwarding yes
Subsystem sftp internal-sftp
LogLevel INFO
CONFIG

for p in "$port" "$second_port"; do
  echo "[127.0.0.1]:$p $(cut -d' ' -f1,2 "$folder/host_key.pub")"
done > "$folder/known_hosts"
echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$folder/other_host_key.pub")" > "$folder/known_hosts_changed"
: > "$folder/known_hosts_empty"

# The client side: ssh takes ~ from the password database, so the tests point it at this file
# with -F; a ProxyJump hop inherits the same -F.
cat > "$folder/ssh_config" <<CONFIG
Host loopback
  HostName 127.0.0.1
  Port $port
  User root
Host *
  UserKnownHostsFile $folder/known_hosts
  GlobalKnownHostsFile /dev/null
  IdentityFile $folder/client_key
  IdentitiesOnly yes
  IdentityAgent none
  BatchMode yes
  StrictHostKeyChecking yes
  ConnectTimeout 5
CONFIG

exec "$sshd" -D -e -f "$folder/sshd_config"

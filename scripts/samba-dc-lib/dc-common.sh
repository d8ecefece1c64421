# shellcheck shell=bash disable=SC2154  # realm, domain, ready_timeout: set by scripts/samba-dc
# What scripts/samba-dc needs for any test domain, one DC or two: writing the client's
# configuration, provisioning a DC, waiting until one answers. Sourced, not run.

say() { printf 'samba-dc: %s\n' "$*" >&2; }

# Gone, or only waiting for its parent to read its status.
process_ended() { # PID
    local stat
    stat=$(ps -o stat= -p "$1") || return 0
    [[ $stat == Z* ]]
}

namespace_exists() { ip netns list | awk '{print $1}' | grep -qx "$1"; }

# Kills every process left in network namespace NAME (they can only be ours), then removes it.
remove_namespace() {
    local name=$1 pids=() pid
    namespace_exists "$name" || return 0
    mapfile -t pids < <(ip netns pids "$name")
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do process_ended "$pid" && break; sleep 0.1; done
    done
    ip netns del "$name"
}

# Not a secret worth the name: the domain lives only inside the namespace and only while the
# tests run. Generated once per provisioning all the same, so that no fixed password exists.
generate_admin_password() { # FILE
    (umask 077 && head -c 12 /dev/urandom | base64 | tr -d '/+=' | sed 's/^/Dc1#/' >"$1")
}

# The operator's credentials, as ORVENDA_AUTH_FILE (and net, ldbsearch -A) read them.
write_auth_file() { # FILE PASSWORD_FILE
    (umask 077 && printf 'username = Administrator\npassword = %s\ndomain = %s\n' \
        "$(cat "$2")" "$domain" >"$1")
}

# Kerberos inside the namespace (KRB5_CONFIG: a bind mount needs an /etc/krb5.conf to cover).
write_krb5_conf() { # FILE KDC_ADDRESS...
    local file=$1 kdc
    shift
    {
        printf '[libdefaults]\n    default_realm = %s\n' "$realm"
        printf '    dns_lookup_realm = false\n    dns_lookup_kdc = false\n    rdns = false\n'
        printf '[realms]\n    %s = {\n' "$realm"
        for kdc in "$@"; do printf '        kdc = %s\n' "$kdc"; done
        printf '    }\n[domain_realm]\n    .%s = %s\n    %s = %s\n' \
            "${realm,,}" "$realm" "${realm,,}" "$realm"
    } >"$file"
}

# The client configuration of a computer in the domain (libnetapi always reads
# /etc/samba/smb.conf); any further lines come as arguments.
write_client_conf() { # FILE [LINE...]
    local file=$1
    shift
    {
        printf '[global]\n    workgroup = %s\n    realm = %s\n    security = ads\n' \
            "$domain" "$realm"
        printf '    client min protocol = SMB2\n    log level = 0\n'
        for line in "$@"; do printf '    %s\n' "$line"; done
    } >"$file"
}

# The options every DC of ours runs with: bound to its own addresses only, logs and sockets in
# its own folder DIR. Printed one a line, for mapfile.
dc_options() { # DIR INTERFACES
    printf '%s\n' "--option=interfaces=$2" "--option=bind interfaces only=yes" \
        "--option=dns forwarder=" \
        "--option=log file=$1/log/log.%m" "--option=pid directory=$1/run" \
        "--option=ncalrpc dir=$1/run/ncalrpc" \
        "--option=ntp signd socket directory=$1/run/ntp_signd"
}

# No forwarding out of the namespace, and crashes stay in our logs.
localise_dc_conf() { # SMB_CONF
    sed -i -e '/^\s*dns forwarder\s*=/d' -e '/^\s*panic action\s*=/d' "$1"
}

# A fresh domain whose first DC is HOST at ADDRESS, listening on INTERFACES, its files in DIR;
# further samba options as arguments.
provision_dc() { # NAMESPACE DIR HOST ADDRESS INTERFACES PASSWORD_FILE [OPTION...]
    local namespace=$1 dir=$2 host=$3 address=$4 interfaces=$5 password_file=$6 options=()
    shift 6
    mapfile -t options < <(dc_options "$dir" "$interfaces")
    mkdir -p "$dir/etc" "$dir/log" "$dir/run"
    # An empty configuration of our own: provisioning writes a fresh one there instead of
    # merging the machine's /etc/samba/smb.conf.
    : >"$dir/etc/smb.conf"
    if ! ip netns exec "$namespace" samba-tool domain provision -q \
        -s "$dir/etc/smb.conf" --targetdir="$dir" \
        --realm="$realm" --domain="$domain" --server-role=dc \
        --dns-backend=SAMBA_INTERNAL --adminpass="$(cat "$password_file")" \
        --host-name="$host" --host-ip="$address" "${options[@]}" "$@" \
        >"$dir/log/provision.log" 2>&1; then
        cat "$dir/log/provision.log" >&2
        return 1
    fi
    localise_dc_conf "$dir/etc/smb.conf"
    # The same policy as the embedded database: no complexity, no minimum length, no age.
    ip netns exec "$namespace" samba-tool domain passwordsettings set \
        -H "$dir/private/sam.ldb" --complexity=off --min-pwd-length=0 \
        --min-pwd-age=0 --max-pwd-age=0 --history-length=0 >/dev/null
}

# Waits until the DC at ADDRESS (process PID, output in OUTPUT) answers an authenticated RPC
# call and an LDAP search: its ports open earlier than that, and SAMR answers a moment before
# LDAP does.
wait_until_answers() { # NAMESPACE PID ADDRESS AUTH_FILE OUTPUT NAME
    local namespace=$1 pid=$2 address=$3 auth=$4 output=$5 name=$6 started=$SECONDS
    until ip netns exec "$namespace" net rpc user -S "$address" -A "$auth" \
            </dev/null >/dev/null 2>&1 &&
          ip netns exec "$namespace" ldbsearch -H "ldap://$address" -A "$auth" \
            -s base -b "" dnsHostName </dev/null >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null; then
            say "$name stopped while starting:"
            tail -30 "$output" >&2
            return 1
        fi
        if ((SECONDS - started > ready_timeout)); then
            say "$name did not answer within ${ready_timeout}s; its output: $output"
            return 1
        fi
        sleep 0.2
    done
    say "$name of $realm ready after $((SECONDS - started))s"
}

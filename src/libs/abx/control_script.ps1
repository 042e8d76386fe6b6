# Control script of the image editor: one operation per run.
# Usage: -File <this file> <command> [arguments...]; the exit code is the answer.
param(
    [string]$command
)

$app = $null
$result = 1
$versionRetrievalFailedExitCode = [int]::MaxValue

Add-Type -TypeDefinition @"
using System;
using System.Runtime.InteropServices;

public static class Marshal
{
    [DllImport("ole32.dll")]
    private static extern int CLSIDFromProgIDEx([MarshalAs(UnmanagedType.LPWStr)] string progId, out Guid clsid);

    [DllImport("ole32.dll")]
    private static extern int CLSIDFromProgID([MarshalAs(UnmanagedType.LPWStr)] string progId, out Guid clsid);

    [DllImport("oleaut32.dll", PreserveSig = false)]
    private static extern void GetActiveObject(ref Guid clsid, IntPtr reserved,
        [MarshalAs(UnmanagedType.IUnknown)] out object obj);

    public static object GetActiveObject(string progId)
    {
        Guid clsid;
        try
        {
            System.Runtime.InteropServices.Marshal.ThrowExceptionForHR(CLSIDFromProgIDEx(progId, out clsid));
        }
        catch (Exception e)
        {
            Console.WriteLine("message: " + e.Message);
            System.Runtime.InteropServices.Marshal.ThrowExceptionForHR(CLSIDFromProgID(progId, out clsid));
        }
        object obj;
        GetActiveObject(ref clsid, IntPtr.Zero, out obj);
        return obj;
    }
}
"@

function ConvertArgumentToBoolean([string]$value) {
    $text = $value.Trim().ToLowerInvariant()
    if ($text -eq "0" -or $text -eq "false") { return $false }
    if ($text -eq "1" -or $text -eq "true") { return $true }
    throw "Invalid Boolean argument: $value"
}

function GetRunningApp {
    return [Marshal]::GetActiveObject("Photoshop.Application")
}

function GetObjectVer($application) {
    $parts = ([string]$application.Version).Split(".")
    [long]$major = 0
    [long]$minor = 0
    if ($parts.Length -gt 0) { $major = [long]$parts[0] }
    if ($parts.Length -gt 1) { $minor = [long]$parts[1] }
    if ($major -eq 12 -and $minor -eq 1) { return 55 }
    if ($major -eq 13) { return 60 }
    if ($major -eq 14) { return 70 }
    if ($major -eq 15) { return 80 }
    if ($major -ge 16) { return 90 + ($major - 16) * 10 }
    return 0
}

function Launch {
    $ErrorActionPreference = "SilentlyContinue"
    $ret = 1
    try {
        $script:app = New-Object -ComObject "Photoshop.Application"
        if ($? -and $null -ne $script:app) { $ret = 0 }
    } catch {
        Write-Host ("Error Number: " + $_.Exception.HResult)
        Write-Host ("Error Description: " + $_.Exception.Message)
    }
    return $ret
}

function LaunchWithMajorVer([int]$major) {
    $ErrorActionPreference = "SilentlyContinue"
    $ret = 1
    try {
        $script:app = New-Object -ComObject ("Photoshop.Application." + $major)
        if ($? -and $null -ne $script:app) { $ret = 0 }
    } catch {
        Write-Host ("Error code: " + $_.Exception.HResult)
        Write-Host ("Error Description: " + $_.Exception.Message)
    }
    return $ret
}

function LaunchWithMajorAndMinorVer([int]$major, [int]$minor) {
    $ErrorActionPreference = "SilentlyContinue"
    $ret = 1
    try {
        $script:app = New-Object -ComObject ("Photoshop.Application." + $major + "." + $minor)
        if ($? -and $null -ne $script:app) { $ret = 0 }
    } catch {
        Write-Host ("Error Number: " + $_.Exception.HResult)
        Write-Host ("Error Description: " + $_.Exception.Message)
    }
    return $ret
}

function Quit {
    $ErrorActionPreference = "SilentlyContinue"
    $ret = 1
    try {
        $script:app = GetRunningApp
        if ($null -ne $script:app) {
            $script:app.Quit()
            if ($?) { $ret = 0 }
        }
    } catch [System.Runtime.InteropServices.COMException] {
        Write-Host "Failed to Get active object."
    } catch {
        Write-Host ("Error Number: " + $_.Exception.HResult)
        Write-Host ("Error Description: " + $_.Exception.Message)
    }
    return $ret
}

function CreateDoc([double]$width, [double]$height, [double]$resolution, [string]$name, [int]$mode,
                   [int]$initialFill, [double]$pixelAspectRatio) {
    $ErrorActionPreference = "SilentlyContinue"
    $ret = 1
    try {
        $script:app = GetRunningApp
        if ($null -ne $script:app) {
            $script:app.Preferences.RulerUnits = 1
            $doc = $script:app.Documents.Add($width, $height, $resolution, $name, $mode, $initialFill,
                $pixelAspectRatio)
            if ($?) { $ret = 0 }
        }
    } catch {
        Write-Host ("Error Number: " + $_.Exception.HResult)
        Write-Host ("Error Description: " + $_.Exception.Message)
    }
    return $ret
}

function CloseDoc([int]$saveOption) {
    $ErrorActionPreference = "SilentlyContinue"
    $ret = 1
    try {
        $script:app = GetRunningApp
        if ($null -ne $script:app) {
            $n = $script:app.Documents.Count
            if ($n -ne 0) {
                $script:app.Documents.Item($n).Close($saveOption)
                if ($?) { $ret = 0 }
            }
        }
    } catch {
        Write-Host ("Error Number: " + $_.Exception.HResult)
        Write-Host ("Error Description: " + $_.Exception.Message)
    }
    return $ret
}

function CloseDocWithIndex([int]$index, [int]$saveOption) {
    $ErrorActionPreference = "SilentlyContinue"
    $ret = 1
    try {
        $script:app = GetRunningApp
        if ($null -ne $script:app) {
            $n = $script:app.Documents.Count
            if ($index -ge 1 -and $index -le $n) {
                $script:app.Documents.Item($index).Close($saveOption)
                if ($?) { $ret = 0 }
            }
        }
    } catch {
        Write-Host ("Error Number: " + $_.Exception.HResult)
        Write-Host ("Error Description: " + $_.Exception.Message)
    }
    return $ret
}

function CloseDocsWithName([string]$name, [int]$saveOption) {
    $ErrorActionPreference = "SilentlyContinue"
    $ret = 1
    try {
        $script:app = GetRunningApp
        if ($null -ne $script:app) {
            for ($i = $script:app.Documents.Count; $i -ge 1; $i--) {
                if ($script:app.Documents.Item($i).Name -eq $name) {
                    $script:app.Documents.Item($i).Close($saveOption)
                    if ($?) { $ret = 0 }
                }
            }
        }
    } catch {
        Write-Host ("Error Number: " + $_.Exception.HResult)
        Write-Host ("Error Description: " + $_.Exception.Message)
    }
    return $ret
}

function GetDocsCount {
    $ErrorActionPreference = "SilentlyContinue"
    $ret = 0
    try {
        $script:app = GetRunningApp
        if ($null -ne $script:app) {
            $count = $script:app.Documents.Count
            if ($?) { $ret = $count }
        }
    } catch {
        Write-Host ("Error Number: " + $_.Exception.HResult)
        Write-Host ("Error Description: " + $_.Exception.Message)
    }
    return $ret
}

function GetMajorVersion {
    $ErrorActionPreference = "SilentlyContinue"
    $ret = $null
    try {
        $script:app = GetRunningApp
        if ($null -ne $script:app) {
            $parts = ([string]$script:app.Version).Split(".")
            if ($parts.Length -gt 0 -and $parts[0] -ne "") { $ret = [long]$parts[0] }
        }
    } catch {
        Write-Host ("Error Number: " + $_.Exception.HResult)
        Write-Host ("Error Description: " + $_.Exception.Message)
    }
    return $ret
}

function GetMinorVersion {
    $ErrorActionPreference = "SilentlyContinue"
    $ret = $null
    try {
        $script:app = GetRunningApp
        if ($null -ne $script:app) {
            $parts = ([string]$script:app.Version).Split(".")
            if ($parts.Length -gt 1) { $ret = [long]$parts[1] }
        }
    } catch {
        Write-Host ("Error Number: " + $_.Exception.HResult)
        Write-Host ("Error Description: " + $_.Exception.Message)
    }
    return $ret
}

function FillSelectionWithCMYK([double]$cyan, [double]$magenta, [double]$yellow, [double]$black) {
    $ErrorActionPreference = "SilentlyContinue"
    $ret = 1
    try {
        $script:app = GetRunningApp
        if ($null -ne $script:app) {
            $n = $script:app.Documents.Count
            if ($n -ne 0) {
                $doc = $script:app.Documents.Item($n)
                $colour = New-Object -ComObject ("Photoshop.SolidColor." + (GetObjectVer $script:app))
                $colour.CMYK.Cyan = $cyan
                $colour.CMYK.Magenta = $magenta
                $colour.CMYK.Yellow = $yellow
                $colour.CMYK.Black = $black
                $doc.Selection.Fill($colour)
                if ($?) { $ret = 0 }
            }
        }
    } catch {
        Write-Host ("Error code: " + $_.Exception.HResult)
        Write-Host ("Error Description: " + $_.Exception.Message)
    }
    return $ret
}

function FillSelectionWithRGB([double]$red, [double]$green, [double]$blue) {
    $ErrorActionPreference = "SilentlyContinue"
    $ret = 1
    try {
        $script:app = GetRunningApp
        if ($null -ne $script:app) {
            $n = $script:app.Documents.Count
            if ($n -ne 0) {
                $doc = $script:app.Documents.Item($n)
                $colour = New-Object -ComObject ("Photoshop.SolidColor." + (GetObjectVer $script:app))
                $colour.RGB.Red = $red
                $colour.RGB.Green = $green
                $colour.RGB.Blue = $blue
                $doc.Selection.Fill($colour)
                if ($?) { $ret = 0 }
            }
        }
    } catch {
        Write-Host ("Error code: " + $_.Exception.HResult)
        Write-Host ("Error Description: " + $_.Exception.Message)
    }
    return $ret
}

function ApplySoftProof([string]$profile, [bool]$preserve, [string]$intent, [bool]$blackPoint,
                        [bool]$paperWhite, [bool]$inkBlack) {
    $ErrorActionPreference = "SilentlyContinue"
    $ret = 1
    try {
        $script:app = GetRunningApp
        if ($null -ne $script:app) {
            $descriptor = New-Object -ComObject ("Photoshop.ActionDescriptor." + (GetObjectVer $script:app))
            $descriptor.PutString($script:app.StringIDToTypeID("profile"), $profile)
            $descriptor.PutBoolean($script:app.StringIDToTypeID("preserve"), $preserve)
            $descriptor.PutEnumerated($script:app.CharIDToTypeID("Inte"), $script:app.CharIDToTypeID("Inte"),
                $script:app.CharIDToTypeID($intent))
            $descriptor.PutBoolean($script:app.CharIDToTypeID("MpBl"), $blackPoint)
            $descriptor.PutBoolean($script:app.StringIDToTypeID("paperWhite"), $paperWhite)
            $descriptor.PutBoolean($script:app.StringIDToTypeID("inkBlack"), $inkBlack)
            $null = $script:app.ExecuteAction($script:app.StringIDToTypeID("proofSetup"), $descriptor, 3)
            if ($?) { $ret = 0 }
        }
    } catch {
        Write-Host ("Error code: " + $_.Exception.HResult)
        Write-Host ("Error Description: " + $_.Exception.Message)
    }
    return $ret
}

function ResizeCanvas([double]$width, [double]$height, [int]$anchor) {
    $ret = 1
    try {
        $script:app = GetRunningApp
        if ($null -ne $script:app) {
            $n = $script:app.Documents.Count
            if ($n -ne 0) {
                $script:app.Documents.Item($n).ResizeCanvas($width, $height, $anchor)
                if ($?) { $ret = 0 }
            }
        }
    } catch {
        Write-Host ("Error Number: " + $_.Exception.HResult)
        Write-Host ("Error Description: " + $_.Exception.Message)
    }
    return $ret
}

# Numbers arrive with a dot as the decimal separator whatever the user's
# culture: convert them culture-invariant.
function Number([string]$text) { return [double]::Parse($text, [Globalization.CultureInfo]::InvariantCulture) }

switch ($command) {
    "Launch" { if ($args.Count -eq 0) { $result = Launch } }
    "LaunchWithMajorVer" { if ($args.Count -eq 1) { $result = LaunchWithMajorVer ([int]$args[0]) } }
    "LaunchWithMajorAndMinorVer" {
        if ($args.Count -eq 2) { $result = LaunchWithMajorAndMinorVer ([int]$args[0]) ([int]$args[1]) }
    }
    "Quit" { if ($args.Count -eq 0) { $result = Quit } }
    "CreateDoc" {
        if ($args.Count -eq 7) {
            $result = CreateDoc (Number $args[0]) (Number $args[1]) (Number $args[2]) ([string]$args[3]) `
                ([int]$args[4]) ([int]$args[5]) (Number $args[6])
        }
    }
    "CloseDoc" { if ($args.Count -eq 1) { $result = CloseDoc ([int]$args[0]) } }
    "CloseDocWithIndex" { if ($args.Count -eq 2) { $result = CloseDocWithIndex ([int]$args[0]) ([int]$args[1]) } }
    "CloseDocsWithName" {
        if ($args.Count -eq 2) { $result = CloseDocsWithName ([string]$args[0]) ([int]$args[1]) }
    }
    "GetDocsCount" { if ($args.Count -eq 0) { $result = GetDocsCount } }
    "GetMajorVersion" {
        if ($args.Count -eq 0) {
            $result = GetMajorVersion
            if ($null -eq $result) { $result = $versionRetrievalFailedExitCode }
        }
    }
    "GetMinorVersion" {
        if ($args.Count -eq 0) {
            $result = GetMinorVersion
            if ($null -eq $result) { $result = $versionRetrievalFailedExitCode }
        }
    }
    "FillSelectionWithCMYK" {
        if ($args.Count -eq 4) {
            $result = FillSelectionWithCMYK (Number $args[0]) (Number $args[1]) (Number $args[2]) (Number $args[3])
        }
    }
    "FillSelectionWithRGB" {
        if ($args.Count -eq 3) {
            $result = FillSelectionWithRGB (Number $args[0]) (Number $args[1]) (Number $args[2])
        }
    }
    "ApplySoftProof" {
        if ($args.Count -eq 6) {
            $result = ApplySoftProof ([string]$args[0]) (ConvertArgumentToBoolean $args[1]) ([string]$args[2]) `
                (ConvertArgumentToBoolean $args[3]) (ConvertArgumentToBoolean $args[4]) `
                (ConvertArgumentToBoolean $args[5])
        }
    }
    "ResizeCanvas" {
        if ($args.Count -eq 3) { $result = ResizeCanvas (Number $args[0]) (Number $args[1]) ([int]$args[2]) }
    }
    default { Write-Output "No matching function found." }
}

exit $result

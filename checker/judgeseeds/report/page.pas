{ The sales report of one region. }
program page;

uses
  QVRBase, QVR_WCreport;

var
  Report: TSalesReport;

begin
  Report := TSalesReport.Create(nil);
  try
    Report.Start;
    Report.Execute;
    Report.Stop;
  finally
    Report.Free;
  end;
  WriteLn(Outputstream.Page);
end.

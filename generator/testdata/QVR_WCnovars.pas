unit QVR_WCnovars ;
interface
USES 
classes,QVRBase;
type
{Events: TTally}


{Component Definition: TTally}
TTally = class(TQVRObject)
private
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;
   procedure Reset;
   function Count:Integer;
   function Sum:Integer;

published
end;


implementation
{Component Implementation: TTally}
procedure TTally.Reset;
begin
 Outputstream.write('reset'); 

end;

function TTally.Count:Integer;
begin
 result := 0; 

end;

function TTally.Sum:Integer;
var
      a: Integer; 
    b: Integer; 
begin
 a := 1; b := 2; result := a + b; 

end;

 constructor TTally.create(Aowner:TComponent);
begin
inherited create(aowner);
end;
 destructor TTally.destroy;
begin
inherited destroy;
end;
 procedure TTally.Execute;
begin
 Outputstream.write('<p>tally</p>');
end;


end.
